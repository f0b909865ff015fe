// One SQLite connection. Databases of a backup are evidence: they are opened
// read-only and never changed, journal and WAL included (see evidence_open.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "db/evidence_open.h"
#include "db/sqlite_query.h"

struct sqlite3;
class ScratchCopy;

// A value bound to a "?" placeholder; data never goes into SQL text.
using SqlParam = std::variant<int64_t, double, std::string>;
using SqlParams = std::vector<SqlParam>;

class CppSQLite3DB {
public:
    CppSQLite3DB();
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB();

    // Opens the file read-only, its side files those `sides` names or those
    // beside it (see evidence_open.h). Raises CppSQLite3Exception with
    // SQLite's code and message on failure.
    void open(const std::string& utf8Path, const db::SideFiles& sides = {});
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Prepares, binds and steps once. SQLITE_DONE gives an empty result set.
    CppSQLite3Query execQuery(const std::string& sql, const SqlParams& params = {});
    void commit();

    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return busyTimeoutMs_; }
    sqlite3* handle() const { return db_; }
    // True when the file was read through a private copy (a journal or WAL lay beside it).
    bool readsPrivateCopy() const { return scratch_ != nullptr; }
    // The private folder of that copy, empty when the file is read in place.
    std::string privateCopyFolder() const;

private:
    void checkDB() const;

    sqlite3* db_ = nullptr;
    int busyTimeoutMs_ = 60000;
    std::unique_ptr<ScratchCopy> scratch_;
};
