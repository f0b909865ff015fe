#include "app_database.h"

#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

#include "platform/path_util.h"

namespace {

// Adds SQLite's message for the connection, or "no connection" when there is none.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

}  // namespace

std::string LoadSchemaText(const std::string& name) {
    std::string text;
    if (!platform::ReadWholeFile(std::string(TARVENIX_SCHEMA_DIR) + "/" + name, text))
        throw std::runtime_error("cannot read schema " + name);
    return text;
}

AppDatabase::AppDatabase(const std::string& path, const std::string& schemaName,
                         const AppDatabaseOptions& options)
    : path_(path) {
    // The database and every side file are removed first, so each fixture starts from an empty
    // file.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        Fail(db_, "open " + path);
    // Deleted rows must stay in the file's free space, as they do on a device.
    Exec("PRAGMA secure_delete=OFF;");
    Exec("PRAGMA synchronous=OFF;");  // fixtures need no durability
    // Page size and auto-vacuum take effect only before the first table exists, so they come
    // before the schema.
    Exec("PRAGMA page_size=" + std::to_string(options.pageSize) + ";");
    Exec(std::string("PRAGMA auto_vacuum=") + (options.autoVacuum ? "FULL" : "NONE") + ";");
    if (options.walMode) {
        Exec("PRAGMA journal_mode=WAL;");
        // With automatic checkpoints off, newly written pages stay in the WAL file instead of
        // moving into the database.
        Exec("PRAGMA wal_autocheckpoint=0;");
    } else {
        Exec("PRAGMA journal_mode=MEMORY;");  // no journal file beside the fixture
    }
    // An empty schema name leaves the database without tables.
    if (!schemaName.empty()) Exec(LoadSchemaText(schemaName));
}

AppDatabase::~AppDatabase() { Close(); }

void AppDatabase::Exec(const std::string& sql) {
    char* message = nullptr;
    // sqlite3_exec runs every statement in the text, so a whole schema file goes in one call; its
    // message is freed before throwing, and only the first 200 characters of the SQL are reported.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("exec failed: " + text + " in: " + sql.substr(0, 200));
    }
}

int64_t AppDatabase::Insert(const std::string& table, const std::vector<std::string>& columns,
                            const std::vector<FixtureValue>& values) {
    if (columns.size() != values.size()) throw std::invalid_argument("columns and values differ");
    std::string sql = "INSERT INTO " + table + " (";
    std::string marks;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Two columns a and b give "INSERT INTO T (a, b) VALUES (?, ?)"; table and column names go
        // into the text as they are, only the values are bound.
        sql += (i ? ", " : "") + columns[i];
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        Fail(db_, "prepare " + sql);
    for (size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        const FixtureValue& value = values[i];
        if (std::holds_alternative<int64_t>(value)) {
            sqlite3_bind_int64(statement, index, std::get<int64_t>(value));
        } else if (std::holds_alternative<double>(value)) {
            sqlite3_bind_double(statement, index, std::get<double>(value));
        } else if (std::holds_alternative<std::string>(value)) {
            const std::string& text = std::get<std::string>(value);
            // SQLITE_TRANSIENT has SQLite copy the bytes, so the value may go away after binding.
            sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        } else if (std::holds_alternative<std::vector<uint8_t>>(value)) {
            const auto& blob = std::get<std::vector<uint8_t>>(value);
            sqlite3_bind_blob(statement, index, blob.data(), static_cast<int>(blob.size()),
                              SQLITE_TRANSIENT);
        } else {
            // The remaining alternative, a FixtureValue made from nullptr, is bound as NULL.
            sqlite3_bind_null(statement, index);
        }
    }
    const int rc = sqlite3_step(statement);
    // The statement is finalized before the result is checked, so it is freed on failure too.
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) Fail(db_, "insert into " + table);
    return sqlite3_last_insert_rowid(db_);
}

int AppDatabase::Delete(const std::string& table, const std::string& whereClause) {
    Exec("DELETE FROM " + table + " WHERE " + whereClause + ";");
    // The count comes from the DELETE that Exec just ran.
    return sqlite3_changes(db_);
}

void AppDatabase::Close() {
    // A closed or never opened connection returns at once, so calling Close again and then the
    // destructor is harmless.
    if (!db_) return;
    // Closing the last connection would checkpoint a WAL and remove it; a
    // device's files are copied while the WAL still holds the newest pages.
    if (sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK)
        Fail(db_, "no checkpoint on close");
    sqlite3_close_v2(db_);
    db_ = nullptr;
    // Only the shared-memory file is removed; the WAL stays beside the database.
    std::remove((path_ + "-shm").c_str());
}
