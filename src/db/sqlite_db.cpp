#include "db/sqlite_db.h"

#include <climits>
#include <utility>

#include <sqlite3.h>

#include "db/evidence_open.h"
#include "db/sqlite_exception.h"

namespace {

// Extended codes from the open call on: a failed open then tells, say, a
// short read from a plain I/O error.
#ifdef SQLITE_OPEN_EXRESCODE
constexpr int kExtendedCodes = SQLITE_OPEN_EXRESCODE;
#else
constexpr int kExtendedCodes = 0;
#endif

[[noreturn]] void RaiseFromHandle(sqlite3* db, int rc) {
    throw CppSQLite3Exception(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
}

void BindParams(sqlite3* db, sqlite3_stmt* statement, const SqlParams& params) {
    if (params.size() != static_cast<size_t>(sqlite3_bind_parameter_count(statement))) {
        sqlite3_finalize(statement);
        // An unbound placeholder would silently compare with NULL.
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Wrong number of bound parameters");
    }
    for (size_t i = 0; i < params.size(); ++i) {
        const int slot = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        if (const auto* integer = std::get_if<int64_t>(&params[i]))
            rc = sqlite3_bind_int64(statement, slot, *integer);
        else if (const auto* real = std::get_if<double>(&params[i]))
            rc = sqlite3_bind_double(statement, slot, *real);
        else if (const auto* text = std::get_if<std::string>(&params[i]))
            rc = sqlite3_bind_text64(statement, slot, text->data(), text->size(), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
        if (rc != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db);
            sqlite3_finalize(statement);
            throw CppSQLite3Exception(rc, message);
        }
    }
}

}  // namespace

CppSQLite3DB::CppSQLite3DB() = default;

CppSQLite3DB::~CppSQLite3DB() {
    // close_v2 never refuses: a result set still alive keeps the handle until
    // it is finalised.
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void CppSQLite3DB::open(const std::string& utf8Path, const db::SideFiles& sides) {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    scratch_.reset();

    std::unique_ptr<ScratchCopy> scratch;
    std::string target;
    int flags = SQLITE_OPEN_FULLMUTEX | kExtendedCodes;
    if (db::NeedsPrivateCopy(utf8Path, sides)) {
        // The copy is ours: SQLite may roll back or read the log into it.
        scratch = std::make_unique<ScratchCopy>(utf8Path, sides);
        target = scratch->databasePath();
        flags |= SQLITE_OPEN_READWRITE;
    } else {
        target = db::ImmutableUri(utf8Path);
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    }

    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(target.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        sqlite3_close(handle);
        throw CppSQLite3Exception(rc, message);
    }
    sqlite3_extended_result_codes(handle, 1);
    db_ = handle;
    scratch_ = std::move(scratch);
    setBusyTimeout(busyTimeoutMs_);
}

void CppSQLite3DB::close() {
    if (!db_)
        return;
    if (sqlite3_close(db_) != SQLITE_OK)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Unable to close database");
    db_ = nullptr;
    scratch_.reset();
}

std::string CppSQLite3DB::privateCopyFolder() const {
    return scratch_ ? scratch_->folder() : std::string();
}

void CppSQLite3DB::checkDB() const {
    if (!db_)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Database not open");
}

CppSQLite3Query CppSQLite3DB::execQuery(const std::string& sql, const SqlParams& params) {
    checkDB();
    if (sql.size() >= static_cast<size_t>(INT_MAX))
        throw CppSQLite3Exception(SQLITE_TOOBIG, "string or blob too big");
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK)
        RaiseFromHandle(db_, rc);
    // Blank text or only a comment prepares to no statement.
    if (!statement)
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "Null Virtual Machine pointer");
    BindParams(db_, statement, params);

    rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE)
        return CppSQLite3Query(db_, statement, true);
    if (rc == SQLITE_ROW)
        return CppSQLite3Query(db_, statement, false);
    const std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    throw CppSQLite3Exception(rc, message);
}

void CppSQLite3DB::commit() {
    checkDB();
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, "commit transaction", nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw CppSQLite3Exception(rc, message);
    }
}

void CppSQLite3DB::setBusyTimeout(int milliseconds) {
    busyTimeoutMs_ = milliseconds;
    // Below 1 means no waiting at all; SQLite clears its handler for that.
    if (db_)
        sqlite3_busy_timeout(db_, milliseconds < 1 ? 0 : milliseconds);
}
