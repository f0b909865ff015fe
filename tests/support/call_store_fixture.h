// Call stores (CallHistory.storedata) built from the real schema texts of
// the 21- and 23-column call tables, some calls deleted with their bytes
// left in the file, surrounded by filler calls so that no deletion happens on
// the table's last page.
#pragma once

#include <cstdint>
#include <string>

#include "app_database.h"

struct FixtureCall {
    std::string address;  // stored as a UTF-8 blob, as phones do
    std::string name;     // empty: NULL
    // Seconds since 2001. The carver knows a call by a date stored as a
    // double, so carved calls need a fractional part (a whole number in
    // this column is stored as an integer).
    double date = 500000000.5;
    double duration = 0;
    int64_t originated = 0;
    int64_t answered = 1;
};

class CallStoreFixture {
public:
    static constexpr const char* kFillerAddress = "+15550009999";

    // "CallHistory.sql" (21 columns, with ZDEVICE_ID) or "CallHistory_23col.sql".
    CallStoreFixture(const std::string& path, const std::string& schemaFile);

    // Returns the call's Z_PK.
    int64_t AddCall(const FixtureCall& call);
    void AddFiller(int count);
    void DeleteCall(int64_t rowId);
    void Close() { db_.Close(); }

    bool hasDeviceId() const { return hasDeviceId_; }

private:
    AppDatabase db_;
    bool hasDeviceId_ = false;
    int calls_ = 0;
};
