// Carve throughput over a 256 MB database, beside the floor a scan for the
// anchor byte alone sets (memchr over the same image).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

#include "bench_data.h"
#include "carver/carve_deleted_rows.h"
#include "carver/image_buffer.h"
#include "platform/path_util.h"

namespace {

// The image in memory as the carver holds a file's.
const ImageBuffer& BenchImage() {
    static const ImageBuffer* image = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "tarvenix-bench-carve").string();
        std::string bytes;
        platform::ReadWholeFile(EnsureBenchCarveDb(folder, 256), bytes);
        auto* buffer = new ImageBuffer(bytes.size());  // kept for the whole run
        if (*buffer) std::memcpy(buffer->get(), bytes.data(), bytes.size());
        return buffer;
    }();
    return *image;
}

void CarveBench(benchmark::State& state, int schema) {
    const ImageBuffer& image = BenchImage();
    CarvedRowList rows;
    size_t found = 0;
    // The rows go to a handler in batches, as the extractors take them, so
    // the figure is the scan and decoding, not a growing list's memory.
    for (auto _ : state) {
        found = 0;
        CarveImage(image.get(), image.size(), {schema, 0, {}}, rows,
                   [&](const CarvedRow*, size_t count) { found += count; });
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
    state.counters["rows"] = static_cast<double>(found);
}

void BM_CarveMessages(benchmark::State& state) { CarveBench(state, 8); }
void BM_CarveContacts(benchmark::State& state) { CarveBench(state, 22); }

// The floor: finding every anchor byte of the message schema and nothing else.
void BM_MemchrAnchorScan(benchmark::State& state) {
    const ImageBuffer& image = BenchImage();
    size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        const uint8_t* at = image.get();
        const uint8_t* end = image.get() + image.size();
        while ((at = static_cast<const uint8_t*>(std::memchr(at, 85, static_cast<size_t>(end - at))))) {
            ++hits;
            ++at;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
    state.counters["anchors"] = static_cast<double>(hits);
}

BENCHMARK(BM_MemchrAnchorScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CarveMessages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CarveContacts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
