// The messages analysis of a large store (1,000,000 messages in 20,000
// conversations, one in twenty deleted) beside what the SQLite shell spends
// on the plain joined query over the same file, measured in the same run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench_data.h"
#include "carver/carve_deleted_rows.h"
#include "extract/carve_layouts.h"
#include "extract/system/message_db.h"

namespace {

const std::string& MessagesStore() {
    static const std::string path = EnsureBenchMessagesStore("messages", 1000000, 20000);
    return path;
}

// The whole extractor: live rows, carving, duplicates dropped, conversations.
void BM_AnalyseMessages(benchmark::State& state) {
    size_t conversations = 0;
    for (auto _ : state) {
        CMessageDB store(nullptr);
        store.Open(MessagesStore().c_str(), 0);
        conversations = store.Results().size();
        store.Close();
    }
    state.counters["conversations"] = static_cast<double>(conversations);
}

// The carve of the message table alone, every row handed over in batches.
void BM_CarveMessageTable(benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        CarveLayoutRows(MessagesStore(), 8, {60, {}}, [&](const CarvedRow*, size_t count) { rows += count; });
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// What the shell does for "select * from message inner join handle on
// message.handle_id=handle.ROWID": every column of every row as text.
void BM_SqliteShellJoin(benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(("file:" + MessagesStore() + "?immutable=1").c_str(), &db,
                        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "select * from message inner join handle on message.handle_id=handle.ROWID", -1,
                           &statement, nullptr);
        rows = 0;
        size_t bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
                bytes += static_cast<size_t>(sqlite3_column_bytes(statement, column));
            }
        }
        benchmark::DoNotOptimize(bytes);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_SqliteShellJoin)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CarveMessageTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AnalyseMessages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
