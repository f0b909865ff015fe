// Parsing throughput of the older binary manifest.
#include <benchmark/benchmark.h>

#include "backup/mbdb_file.h"
#include "bench_data.h"

namespace {

void BM_ParseMbdb(benchmark::State& state) {
    static const std::string image = MakeBenchMbdb(100u << 20);
    for (auto _ : state) {
        MbdbParseResult parsed =
            ParseMbdb(reinterpret_cast<const uint8_t*>(image.data()), image.size(), nullptr);
        if (parsed.truncated) state.SkipWithError("parse stopped early");
        benchmark::DoNotOptimize(parsed.records.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(image.size()));
}
BENCHMARK(BM_ParseMbdb)->Unit(benchmark::kMillisecond);

}  // namespace
