// Opening the SQLite manifest of a large backup and finding files in it: the
// in-memory index built at open beside the bare select it reads, and a mix
// of the lookups categories make.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "backup/like_pattern.h"
#include "backup/manifest_index.h"
#include "bench_data.h"
#include "db/evidence_open.h"

namespace {

constexpr int kManifestRows = 300000;

std::string BenchFolder() {
    const std::string folder = (std::filesystem::temp_directory_path() / "tarvenix-bench-manifest").string();
    EnsureBenchManifestDb(folder, kManifestRows);
    return folder;
}

void BM_ManifestOpenAndLookup(benchmark::State& state) {
    const std::string folder = BenchFolder();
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

// Building the index: open, one pass over Files, the maps.
void BM_ManifestIndexBuild(benchmark::State& state) {
    const std::string folder = BenchFolder();
    for (auto _ : state) {
        CFileListDB manifest;
        if (!manifest.Open(folder)) state.SkipWithError("manifest does not open");
        benchmark::DoNotOptimize(manifest);
    }
    state.counters["rows"] = kManifestRows;
}
BENCHMARK(BM_ManifestIndexBuild)->Unit(benchmark::kMillisecond);

// The floor of the build: the same select through the sqlite3 C API, each
// column's bytes touched and nothing kept.
void BM_ManifestBareSelect(benchmark::State& state) {
    const std::string uri = db::ImmutableUri(BenchFolder() + "/Manifest.db");
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (sqlite3_prepare_v2(db, kManifestFileRowsSql, -1, &statement, nullptr) != SQLITE_OK)
            state.SkipWithError("select does not prepare");
        size_t bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < 3; ++column) {
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                bytes += static_cast<size_t>(sqlite3_column_bytes(statement, column));
            }
            bytes += static_cast<size_t>(sqlite3_column_int64(statement, 4) & 1);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_ManifestBareSelect)->Unit(benchmark::kMillisecond);

// 100,000 lookups of the kinds categories make, in turn: a path's end in one
// domain, a folder inside an app's domain, a leading-% domain with a file
// kind, and a file name in every domain.
void BM_ManifestMixedLookups(benchmark::State& state) {
    CFileListDB manifest;
    if (!manifest.Open(BenchFolder())) state.SkipWithError("manifest does not open");
    std::vector<std::pair<std::string, std::string>> lookups;
    for (int i = 0; lookups.size() < 100000; ++i) {
        const std::string app = "%.example.app" + std::to_string(i % 400);
        char folder[16], name[32];
        std::snprintf(folder, sizeof folder, "/%02x/%%", i % 251);
        std::snprintf(name, sizeof name, "/file-%07d.dat", (i * 7919) % kManifestRows);
        lookups.emplace_back("HomeDomain", EscapeLike("/sms.db"));
        lookups.emplace_back(app, folder);
        lookups.emplace_back(app, "%.plist");
        lookups.emplace_back("%", EscapeLike(name));
    }
    size_t found = 0;
    for (auto _ : state) {
        for (const auto& [domain, path] : lookups) {
            RecordList records;
            manifest.Lookup(domain, path, records);
            found += records.size();
        }
    }
    if (found == 0) state.SkipWithError("nothing found");
    state.counters["lookups"] = static_cast<double>(lookups.size());
    state.counters["found_per_run"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ManifestMixedLookups)->Unit(benchmark::kMillisecond);

}  // namespace
