/*
 * Wraps a CppSQLite3DB over one SQLite file. Open records the path and opens it, and EnsureOpen
 * reopens it on demand before later queries. The query methods turn each row into a record through
 * ReadRow or hand it to a callback. Errors are caught in each method and turned into 0 returns,
 * keeping rows already read; ForEachRow also passes them to NoteError, which keeps the first
 * corruption message in damage_.
 */
#include "db/db_sqlite.h"

#include <sqlite3.h>

#include <utility>

#include "db/sqlite_exception.h"
#include "platform/path_util.h"

namespace {

// Longest statement text ReadTable builds, terminator included.
constexpr size_t kMaxStatementBytes = 8192;

// The pattern is a LIKE argument bound to '?'; each row carries the five sqlite_master columns
// that ReadRow reads for table index -1.
const char kListTablesSql[] =
    "Select * From sqlite_master where tbl_name like ? and type='table';";

// Appends one record per remaining row; raises what the query raises.
void AppendRows(CDbSqlite& source, int tableIndex, CppSQLite3Query& query, RecordList& records) {
    while (!query.eof()) {
        std::unique_ptr<BaseItem> record;
        // A row left without a record is skipped.
        source.ReadRow(tableIndex, record, query);
        if (record)
            records.push_back(std::move(record));
        query.nextRow();
    }
}

}  // namespace

CDbSqlite::CDbSqlite() = default;

CDbSqlite::~CDbSqlite() { Close(); }

void CDbSqlite::ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) {
    // This method builds records only for the table list, index -1; for other indexes it leaves
    // the record null, so AppendRows skips those rows.
    if (tableIndex != -1)
        return;
    auto item = std::make_unique<DBITEM_TbNameList>();
    item->type = query.getStringField(0);
    item->name = query.getStringField(1);
    item->tableName = query.getStringField(2);
    item->rootPage = query.getIntField(3);
    item->sql = query.getStringField(4);
    record = std::move(item);
}

int CDbSqlite::Open(const char* path, int mode) {
    Close();
    mode_ = mode;
    path_ = path ? path : "";
    folder_ = platform::FolderOf(path_);
    damage_.clear();
    db_ = std::make_unique<CppSQLite3DB>();
    // A 60-second busy timeout lets queries wait for another connection's lock instead of failing
    // at once.
    db_->setBusyTimeout(60000);
    // A missing file returns 0 without creating one, but the path stays recorded, and EnsureOpen
    // later opens it without this check.
    if (!path || !platform::FileExists(path_))
        return 0;
    try {
        // File names are bytes here; SQLite takes them as they are.
        db_->open(path_, sides_);
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
    // openCount_ tells EnsureOpen and Close whether the handle is open.
    ++openCount_;
    return 1;
}

int CDbSqlite::EnsureOpen() {
    // An empty path means Open was never given one, so there is nothing to open.
    if (path_.empty())
        return 0;
    if (openCount_ > 0)
        return 1;
    try {
        if (!db_) {
            db_ = std::make_unique<CppSQLite3DB>();
            db_->setBusyTimeout(60000);
        }
        db_->open(path_, sides_);
    } catch (const CppSQLite3Exception&) {
        return 0;
    }
    openCount_ = 1;
    return 1;
}

void CDbSqlite::Close() {
    // The held query is released first, so it does not keep the handle busy during close.
    query_.reset();
    if (openCount_ >= 1 && db_) {
        try {
            db_->close();
        } catch (const CppSQLite3Exception&) {
            // A result set an extractor still holds keeps the handle busy;
            // the next open or the destructor lets go of it.
        }
    }
    // The handle counts as closed even when close threw, so the next EnsureOpen opens it again.
    openCount_ = 0;
}

int CDbSqlite::ReadTable(RecordList& records, int tableIndex) {
    if (!EnsureOpen())
        return 0;
    // The table name is pasted into the statement text rather than bound, because SQLite cannot
    // bind identifiers.
    std::string sql = "Select * From " + TableName(tableIndex) + ";";
    // Refused rather than cut: a cut FROM clause may still parse and read
    // something else.
    if (sql.size() >= kMaxStatementBytes)
        return 0;
    int columns = 0;
    try {
        CppSQLite3Query query = db_->execQuery(sql);
        columns = query.numFields();
        AppendRows(*this, tableIndex, query, records);
    } catch (const CppSQLite3Exception&) {
        // The rows read so far stay.
    }
    // The column count is returned even when reading stopped partway, and 0 when the statement
    // failed before producing a query.
    return columns;
}

int CDbSqlite::RunQuery(int tableIndex, const std::string& sql, RecordList& records,
                        const SqlParams& params) {
    if (!EnsureOpen())
        return 0;
    return RunQueryOnOpen(tableIndex, sql, records, params);
}

int CDbSqlite::RunQueryOnOpen(int tableIndex, const std::string& sql, RecordList& records,
                              const SqlParams& params) {
    if (!db_)
        return 0;
    // The count before the query tells whether this call appended anything.
    const size_t before = records.size();
    try {
        CppSQLite3Query query = db_->execQuery(sql, params);
        AppendRows(*this, tableIndex, query, records);
    } catch (const CppSQLite3Exception&) {
        // Success if rows arrived before the error; e.g. two rows followed by a corrupt page
        // return 1 and keep both rows.
        return records.size() > before ? 1 : 0;
    }
    return 1;
}

void CDbSqlite::ListTables(const std::string& namePattern, RecordList& records) {
    if (!EnsureOpen())
        return;
    // The pattern is bound, never pasted: a quote in it stays a character.
    RunQueryOnOpen(-1, kListTablesSql, records, {namePattern});
}

int CDbSqlite::ForEachRow(const std::string& sql, const std::function<void(CppSQLite3Query&)>& row,
                          const SqlParams& params) {
    if (!EnsureOpen() || !db_)
        return 0;
    bool any = false;
    try {
        CppSQLite3Query query = db_->execQuery(sql, params);
        for (; !query.eof(); query.nextRow()) {
            any = true;
            row(query);
        }
    } catch (const CppSQLite3Exception& error) {
        NoteError(error);
        // Same rule as RunQueryOnOpen: a row reached before the error still counts as success.
        return any ? 1 : 0;
    }
    return 1;
}

void CDbSqlite::NoteError(const CppSQLite3Exception& error) {
    // The low byte of an extended result code is its primary code, so extended corruption codes
    // match as well.
    const int primary = error.errorCode() & 0xFF;
    // Only the first damage message is kept; Open clears it.
    if (damage_.empty() && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)) damage_ = error.errorMessage();
}

// Empty without a path; otherwise the wal member of db::ExistingSideFiles for the path and sides_.
std::string CDbSqlite::walPath() const { return path_.empty() ? std::string() : db::ExistingSideFiles(path_, sides_).wal; }

bool CDbSqlite::SchemaReadable() {
    // count(*) always yields a row, so this returns 0 only when the query fails, and a corruption
    // error there is recorded by NoteError.
    return ForEachRow("SELECT count(*) FROM sqlite_master", [](CppSQLite3Query&) {}) != 0;
}
