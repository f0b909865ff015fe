// Browser history stores (History.db) built from the real schema texts of
// the 9- and 10-column page tables, pages and visits deleted with their bytes
// left in the file, between filler pages so that no deletion happens on the
// table's last page.
#pragma once

#include <cstdint>
#include <string>

#include "app_database.h"

class SafariHistoryFixture {
public:
    // "Safari_History.sql" (9 columns) or "Safari_History_10col.sql".
    SafariHistoryFixture(const std::string& path, const std::string& schemaFile,
                         const AppDatabaseOptions& options = {});

    // A page with its address; returns its id. Its weekly counts and
    // autocomplete triggers are blobs, as the phone writes them.
    int64_t AddPage(const std::string& url, const std::string& domainExpansion = "");
    // A visit of `page` at `time` (seconds since 2001); an empty title is NULL.
    int64_t AddVisit(int64_t page, double time, const std::string& title);
    // Pages, each with one visit, of addresses no test asks for.
    void AddFiller(int count);
    void DeletePage(int64_t page);
    void DeleteVisit(int64_t visit);
    void Exec(const std::string& sql) { db_.Exec(sql); }
    void Close() { db_.Close(); }

private:
    AppDatabase db_;
    bool statusCode_ = false;
    int fillers_ = 0;
};
