#include "call_store_fixture.h"

#include <sqlite3.h>

#include <stdexcept>
#include <vector>

#include "fixture_guid.h"

CallStoreFixture::CallStoreFixture(const std::string& path, const std::string& schemaFile)
    : db_(path, schemaFile) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_.handle(), "SELECT 1 FROM pragma_table_info('ZCALLRECORD') WHERE name='ZDEVICE_ID'", -1,
                       &statement, nullptr);
    hasDeviceId_ = statement && sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
}

int64_t CallStoreFixture::AddCall(const FixtureCall& call) {
    const int number = calls_++;
    std::vector<std::string> columns = {"Z_ENT",        "Z_OPT",        "ZANSWERED",         "ZCALL_CATEGORY",
                                        "ZCALLTYPE",    "ZDISCONNECTED_CAUSE", "ZHANDLE_TYPE", "ZNUMBER_AVAILABILITY",
                                        "ZORIGINATED",  "ZREAD",        "ZDATE",             "ZDURATION",
                                        "ZISO_COUNTRY_CODE", "ZLOCATION", "ZNAME",           "ZSERVICE_PROVIDER",
                                        "ZUNIQUE_ID",   "ZADDRESS"};
    std::vector<FixtureValue> values = {
        int64_t{2}, int64_t{1}, call.answered, int64_t{1}, int64_t{1}, int64_t{0}, int64_t{2}, int64_t{0},
        call.originated, int64_t{1}, call.date, call.duration, std::string("cn"), std::string("Beijing"),
        call.name.empty() ? FixtureValue(nullptr) : FixtureValue(call.name), std::string("com.apple.Telephony"),
        FixtureGuid('C', number), std::vector<uint8_t>(call.address.begin(), call.address.end())};
    if (hasDeviceId_) {
        columns.push_back("ZDEVICE_ID");
        values.push_back(std::string("device-1"));
    }
    return db_.Insert("ZCALLRECORD", columns, values);
}

void CallStoreFixture::AddFiller(int count) {
    db_.Exec("BEGIN;");
    for (int i = 0; i < count; ++i) {
        FixtureCall filler;
        filler.address = kFillerAddress;
        filler.name = "Filler";
        filler.date = 510000000.5 + calls_;
        filler.duration = 30.5;
        AddCall(filler);
    }
    db_.Exec("COMMIT;");
}

void CallStoreFixture::DeleteCall(int64_t rowId) {
    if (db_.Delete("ZCALLRECORD", "Z_PK = " + std::to_string(rowId)) != 1)
        throw std::runtime_error("no call " + std::to_string(rowId));
}
