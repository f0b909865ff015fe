// Opening the SQLite manifest of a large backup and finding one file in it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "backup/manifest_index.h"
#include "bench_data.h"

namespace {

std::string BenchFolder() {
    return (std::filesystem::temp_directory_path() / "tarvenix-bench-manifest").string();
}

void BM_ManifestOpenAndLookup(benchmark::State& state) {
    const std::string folder = BenchFolder();
    EnsureBenchManifestDb(folder, 300000);
    for (auto _ : state) {
        CFileListDB manifest;
        if (!manifest.Open(folder)) state.SkipWithError("manifest does not open");
        std::vector<std::string> paths;
        manifest.FindFiles("/sms.db", "HomeDomain", true, paths);
        if (paths.size() != 1) state.SkipWithError("sms.db not found");
        benchmark::DoNotOptimize(paths);
    }
}
BENCHMARK(BM_ManifestOpenAndLookup)->Unit(benchmark::kMillisecond);

}  // namespace
