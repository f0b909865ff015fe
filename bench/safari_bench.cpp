// The browser history's analysis of a large store (200,000 visits of 25,000
// pages, one visit in twenty deleted, one page in forty wiped with its
// visits) beside what the SQLite shell spends on the plain joined query over
// the same file, measured in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench_data.h"
#include "extract/system/safari_db.h"

namespace {

const std::string& HistoryStore() {
    static const std::string path = EnsureBenchSafariStore("safari", 200000);
    return path;
}

// The whole extractor: pages and visits live and carved, addresses joined,
// copies of live visits dropped.
void BM_AnalyseSafariHistory(benchmark::State& state) {
    const std::string& store = HistoryStore();  // written before the clock runs
    size_t entries = 0;
    for (auto _ : state) {
        CSafariDB history;
        history.Open(store.c_str(), CSafariDB::kHistory);
        entries = history.Results().size();
        history.Close();
    }
    state.counters["entries"] = static_cast<double>(entries);
}

// What the shell does for the visits joined with their pages: every column
// of every row as text.
void BM_SqliteShellSafariJoin(benchmark::State& state) {
    const std::string& store = HistoryStore();
    size_t rows = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(("file:" + store + "?immutable=1").c_str(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "select * from history_visits inner join history_items on "
                           "history_visits.history_item=history_items.id",
                           -1, &statement, nullptr);
        rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

}  // namespace

BENCHMARK(BM_SqliteShellSafariJoin)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AnalyseSafariHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
