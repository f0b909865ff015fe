// Carve throughput over a 256 MB database, beside the floor a scan for the
// anchor byte alone sets (memchr over the same image), in the same run; and
// the free space alone, with and without rebuilding freed cells.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "bench_data.h"
#include "carver/carve_deleted_rows.h"
#include "extract/carve_layouts.h"

namespace {

struct Image {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The store mapped read-only, as the carver maps a file.
const Image& BenchImage() {
    static const Image image = [] {
        const std::string folder = (std::filesystem::temp_directory_path() / "tarvenix-bench-carve").string();
        const std::string path = EnsureBenchCarveDb(folder, 256);
        Image mapped;
        const int fd = open(path.c_str(), O_RDONLY);
        struct stat info {};
        if (fd < 0 || fstat(fd, &info) != 0) return mapped;
        void* memory = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        close(fd);
        if (memory == MAP_FAILED) return mapped;
        mapped.data = static_cast<const uint8_t*>(memory);  // kept for the whole run
        mapped.size = static_cast<size_t>(info.st_size);
        return mapped;
    }();
    return image;
}

void CarveBench(benchmark::State& state, int schema) {
    const Image& image = BenchImage();
    size_t found = 0;
    // The rows go to a handler in batches, as the extractors take them, so
    // the figure is the scan and decoding, not a growing list's memory.
    for (auto _ : state) {
        found = 0;
        CarveImage(image.data, image.size, *CarveLayout(schema), {}, [&](const CarvedRow* rows, size_t count) {
            found += count;
            benchmark::DoNotOptimize(rows);
        });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size));
    state.counters["rows"] = static_cast<double>(found);
}

void BM_CarveMessages(benchmark::State& state) { CarveBench(state, 8); }
void BM_CarveContacts(benchmark::State& state) { CarveBench(state, 22); }

// The message layout over the free space alone, the page map walked each
// time; freed cells rebuilt from their freeblocks (argument 1) or not (0).
void BM_CarveMessagesFreeSpace(benchmark::State& state) {
    const Image& image = BenchImage();
    CarveRequest request;
    request.freeSpaceOnly = true;
    request.recoverFreeblocks = state.range(0) != 0;
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        CarveImage(image.data, image.size, *CarveLayout(8), request, [&](const CarvedRow* rows, size_t count) {
            found += count;
            benchmark::DoNotOptimize(rows);
        });
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size));
    state.counters["rows"] = static_cast<double>(found);
}

// The floor: finding every anchor byte of the message layout and nothing else.
void BM_MemchrAnchorScan(benchmark::State& state) {
    const Image& image = BenchImage();
    size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        const uint8_t* at = image.data;
        const uint8_t* end = image.data + image.size;
        while ((at = static_cast<const uint8_t*>(std::memchr(at, 85, static_cast<size_t>(end - at))))) {
            ++hits;
            ++at;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size));
    state.counters["anchors"] = static_cast<double>(hits);
}

BENCHMARK(BM_MemchrAnchorScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CarveMessages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CarveContacts)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CarveMessagesFreeSpace)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
