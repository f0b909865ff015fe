#include "safari_store_fixture.h"

#include <sqlite3.h>

#include <stdexcept>
#include <vector>

SafariHistoryFixture::SafariHistoryFixture(const std::string& path, const std::string& schemaFile,
                                           const AppDatabaseOptions& options)
    : db_(path, schemaFile, options) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_.handle(), "SELECT 1 FROM pragma_table_info('history_items') WHERE name='status_code'", -1,
                       &statement, nullptr);
    statusCode_ = statement && sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
}

int64_t SafariHistoryFixture::AddPage(const std::string& url, const std::string& domainExpansion) {
    std::vector<std::string> columns = {"url",
                                        "domain_expansion",
                                        "visit_count",
                                        "daily_visit_counts",
                                        "weekly_visit_counts",
                                        "autocomplete_triggers",
                                        "should_recompute_derived_visit_counts",
                                        "visit_count_score"};
    std::vector<FixtureValue> values = {url,
                                        domainExpansion.empty() ? FixtureValue(nullptr) : FixtureValue(domainExpansion),
                                        int64_t{3},
                                        std::vector<uint8_t>{3, 0, 0, 0},
                                        std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 0, 0},
                                        std::vector<uint8_t>{0x62, 0x70, 0x6C, 0x69, 0x73, 0x74},
                                        int64_t{1},
                                        int64_t{300}};
    if (statusCode_) {
        columns.push_back("status_code");
        values.push_back(int64_t{200});
    }
    return db_.Insert("history_items", columns, values);
}

int64_t SafariHistoryFixture::AddVisit(int64_t page, double time, const std::string& title) {
    return db_.Insert("history_visits",
                      {"history_item", "visit_time", "title", "load_successful", "http_non_get", "synthesized",
                       "origin", "generation", "attributes", "score"},
                      {page, time, title.empty() ? FixtureValue(nullptr) : FixtureValue(title), int64_t{1}, int64_t{0},
                       int64_t{0}, int64_t{0}, int64_t{1}, int64_t{0}, int64_t{100}});
}

void SafariHistoryFixture::AddFiller(int count) {
    db_.Exec("BEGIN;");
    for (int i = 0; i < count; ++i) {
        const int number = fillers_++;
        const int64_t page = AddPage("https://filler.example/" + std::to_string(number), "filler");
        AddVisit(page, 600000000.25 + number, "Filler page " + std::to_string(number));
    }
    db_.Exec("COMMIT;");
}

void SafariHistoryFixture::DeletePage(int64_t page) {
    if (db_.Delete("history_items", "id = " + std::to_string(page)) != 1)
        throw std::runtime_error("no page " + std::to_string(page));
}

void SafariHistoryFixture::DeleteVisit(int64_t visit) {
    if (db_.Delete("history_visits", "id = " + std::to_string(visit)) != 1)
        throw std::runtime_error("no visit " + std::to_string(visit));
}
