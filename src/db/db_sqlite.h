// Base class of every extractor: opens one database file, reads whole tables
// or the caller's queries into records, and lists table definitions. Every
// failure inside ends as a shorter or empty record list, never an exception.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "db/sqlite_db.h"
#include "db/sqlite_exception.h"
#include "db/sqlite_query.h"
#include "model/base_item.h"

// One row of sqlite_master.
struct DBITEM_TbNameList : BaseItem {
    std::string type;
    std::string name;
    std::string tableName;
    int rootPage = 0;
    std::string sql;
};

class CDbSqlite {
public:
    CDbSqlite();
    CDbSqlite(const CDbSqlite&) = delete;
    CDbSqlite& operator=(const CDbSqlite&) = delete;
    virtual ~CDbSqlite();

    // FROM-clause text of the extractor's table with that index.
    virtual std::string TableName(int tableIndex) = 0;
    // Builds one record from the current row, or leaves `record` null. The base
    // handles table index -1, a row of sqlite_master.
    virtual void ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query);
    virtual void RowHook(int32_t, int32_t, int32_t, int32_t) {}
    virtual int Open(const char* path, int mode);

    int EnsureOpen();
    // The side files the next opens apply (a backup names them; see
    // evidence_open.h). Default: those beside the file.
    void SetSideFiles(db::SideFiles sides) { sides_ = std::move(sides); }
    // The store's write-ahead log, beside it or listed with it; empty when none.
    std::string walPath() const;
    void Close();
    // Returns the query's column count (0 when the file does not open or the
    // query fails before it is prepared).
    int ReadTable(RecordList& records, int tableIndex);
    // 1 after the last row; 0 when the file does not open; after a midway error
    // 1 when at least one record was appended.
    int RunQuery(int tableIndex, const std::string& sql, RecordList& records,
                 const SqlParams& params = {});
    // As RunQuery, the caller guaranteeing an open file.
    int RunQueryOnOpen(int tableIndex, const std::string& sql, RecordList& records,
                       const SqlParams& params = {});
    void ListTables(const std::string& namePattern, RecordList& records);
    // Runs `sql` and hands each row to `row`. 0 when the file does not open or
    // the query fails before its first row; the rows handed over stay handed.
    int ForEachRow(const std::string& sql, const std::function<void(CppSQLite3Query&)>& row,
                   const SqlParams& params = {});

    // SQLite's reason when it found the file damaged (not a database, or a
    // malformed image) in any call so far; empty while it did not.
    const std::string& damage() const { return damage_; }
    // Whether the file's schema can be read at all; when not, damage() says why.
    bool SchemaReadable();

    int mode() const { return mode_; }
    const std::string& path() const { return path_; }
    const std::string& folder() const { return folder_; }  // with a trailing separator
    bool isOpen() const { return openCount_ > 0; }

protected:
    int openCount_ = 0;
    int mode_ = -1;
    std::unique_ptr<CppSQLite3DB> db_;
    std::unique_ptr<CppSQLite3Query> query_;
    std::string path_;
    std::string folder_;
    db::SideFiles sides_;
    std::string damage_;

    // Keeps `error` as the file's damage when it says the file is damaged.
    void NoteError(const CppSQLite3Exception& error);
};
