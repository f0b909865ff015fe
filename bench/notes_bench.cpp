// The notes of a large store with many attachments, each attachment's file
// found in a 300,000-row manifest by its media folder; beside it the same
// attachment lookups answered by SQLite as one join of the store and the
// manifest, the floor of any lookup of those files.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "analysis/analyse_category.h"
#include "backup_builder.h"
#include "bench_data.h"
#include "extract/system/note_record.h"
#include "model/category_id.h"

namespace {

constexpr int kNotes = 5000;
constexpr int kAttachments = 20000;
constexpr int kManifestRows = 300000;

std::string BenchBackup() {
    const std::string folder = (std::filesystem::temp_directory_path() / "tarvenix-bench-notes").string();
    return EnsureBenchNotesBackup(folder, kNotes, kAttachments, kManifestRows);
}

void BM_NotesWithAttachments(benchmark::State& state) {
    const std::string backup = BenchBackup();
    for (auto _ : state) {
        AnalysisEvents events;
        const AnalysisOutcome outcome = AnalyseCategory(backup, kCategoryNotes, AnalysisOptions{}, events);
        size_t files = 0;
        for (const BaseItem* item : outcome.Records())
            files += static_cast<const DBITEM_Note*>(item)->AttachmentPaths.size();
        if (outcome.Records().size() != kNotes || files != kAttachments) state.SkipWithError("notes or files missing");
        benchmark::DoNotOptimize(files);
    }
    state.counters["notes"] = kNotes;
    state.counters["attachments"] = kAttachments;
}
BENCHMARK(BM_NotesWithAttachments)->Unit(benchmark::kMillisecond);

// Each attachment's media identifier matched to the manifest rows of its
// folder, with SQLite's own indexes and hash of the store.
constexpr char kAttachmentJoinSql[] =
    "SELECT count(*) FROM m.Files f "
    "JOIN ZICCLOUDSYNCINGOBJECT media ON media.ZIDENTIFIER = substr(f.relativePath, 29, 36) "
    "JOIN ZICCLOUDSYNCINGOBJECT a ON a.ZMEDIA = media.Z_PK "
    "WHERE f.domain = 'AppDomainGroup-group.com.apple.notes' AND f.relativePath LIKE 'Accounts/%/Media/%' "
    "AND a.ZNOTE IS NOT NULL";

void BM_NotesAttachmentJoinInSqlite(benchmark::State& state) {
    const std::string backup = BenchBackup();
    const std::string store =
        BackupBuilder(backup, ManifestKind::Sqlite).Plan("AppDomainGroup-group.com.apple.notes", "NoteStore.sqlite")
            .storedPath;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, ("ATTACH '" + backup + "/Manifest.db' AS m").c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, kAttachmentJoinSql, -1, &statement, nullptr) != SQLITE_OK)
            state.SkipWithError("join does not prepare");
        int64_t found = 0;
        if (sqlite3_step(statement) == SQLITE_ROW) found = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        if (found != kAttachments) state.SkipWithError("join found another count");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_NotesAttachmentJoinInSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
