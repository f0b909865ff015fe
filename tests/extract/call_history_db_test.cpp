// The call history extractor over real call stores of both table layouts:
// live calls, calls carved from deleted rows, naming through the contacts,
// dates counted from 2001 and the export lines.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "categories/category_registry.h"
#include "categories/record_names.h"
#include "address_book_fixture.h"
#include "call_store_fixture.h"
#include "extract/system/address_book_db.h"
#include "extract/system/call_history_db.h"
#include "fixture_guid.h"
#include "platform/text_codec.h"
#include "product_language.h"
#include "recording_export_writer.h"
#include "scoped_time_zone.h"
#include "temp_folder.h"

namespace {

constexpr double kUnix2001 = 978307200;

const DBITEM_CallHistory& Call(const BaseItem* item) { return dynamic_cast<const DBITEM_CallHistory&>(*item); }

struct CallLayout {
    const char* schemaFile;
    int columns;
};
const CallLayout kLayouts[] = {{"CallHistory.sql", 21}, {"CallHistory_23col.sql", 23}};

FixtureCall MakeCall(const std::string& address, double date, double duration = 0, const std::string& name = "",
                     int64_t originated = 0) {
    FixtureCall call;
    call.address = address;
    call.date = date;
    call.duration = duration;
    call.name = name;
    call.originated = originated;
    return call;
}

class CallHistoryDB : public ::testing::Test {
protected:
    void SetUp() override {
        UseProductLanguage();
        const std::string path = folder.Sub("AddressBook.sqlitedb");
        {
            AddressBookFixture book(path);
            book.AddFiller(3);
            FixturePerson alice;
            alice.first = "Alice";
            alice.nickname = "Alice";
            const int64_t rowId = book.AddPerson(alice);
            book.AddMultiValue(rowId, AddressBookFixture::kPhone, 0, "13800138000");
        }
        ASSERT_EQ(contacts.Open(path.c_str(), 0), 1);
        contacts.Close();
    }

    const DBITEM_CallHistory* CallTo(const CCallHistoryDB& calls, const std::wstring& address, int deleted) const {
        for (const BaseItem* item : calls.Results())
            if (Call(item).ZADDRESS == address && item->deleted == deleted) return &Call(item);
        return nullptr;
    }

    TempFolder folder;
    CAddressBookDB contacts;
};

TEST_F(CallHistoryDB, LiveAndCarvedCallsOfBothLayouts) {
    for (const CallLayout& layout : kLayouts) {
        SCOPED_TRACE(layout.schemaFile);
        const std::string path = folder.Sub(std::string(layout.schemaFile) + ".storedata");
        {
            CallStoreFixture store(path, layout.schemaFile);
            store.AddFiller(30);
            store.AddCall(MakeCall("+8613800138000", 500000000.5, 12.5, "", 1));
            store.AddCall(MakeCall("+15550100", 500000100.5, 0, "Bob Named"));
            store.AddCall(MakeCall("+15550199", 500000150.5, 3.5));
            std::vector<int64_t> doomed;
            doomed.push_back(store.AddCall(MakeCall("+15550177", 500000200.5, 7.25)));
            store.AddFiller(10);
            // Same date and number as a live call: the same call, not listed again.
            doomed.push_back(store.AddCall(MakeCall("+8613800138000", 500000000.5, 12.5, "", 1)));
            store.AddFiller(10);
            doomed.push_back(store.AddCall(MakeCall("+8613800138000", 500000300.5, 1.5)));
            store.AddFiller(30);
            for (int64_t rowId : doomed) store.DeleteCall(rowId);
        }
        CCallHistoryDB calls(&contacts);
        EXPECT_EQ(calls.Open(path.c_str(), 0), 80 + 3 + 2);
        calls.Close();
        EXPECT_EQ(calls.carvedWidth(), layout.columns);

        // Carved calls first, then the live ones in row order; the carver
        // met every live row too, and none is listed twice.
        const ItemList& list = calls.Results();
        ASSERT_EQ(list.size(), 85u);
        const std::set<std::wstring> carved = {Call(list[0]).ZADDRESS, Call(list[1]).ZADDRESS};
        EXPECT_EQ(carved, (std::set<std::wstring>{L"+15550177", L"+8613800138000"}));
        EXPECT_EQ(list[0]->deleted + list[1]->deleted, 2);
        for (size_t i = 2; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->deleted, 0) << i;
            if (i > 2) {
                EXPECT_GT(Call(list[i]).Z_PK, Call(list[i - 1]).Z_PK) << i;
            }
        }

        const DBITEM_CallHistory* gone = CallTo(calls, L"+15550177", 1);
        ASSERT_NE(gone, nullptr);
        EXPECT_EQ(gone->time, kUnix2001 + 500000200.5);
        EXPECT_EQ(gone->ZDEVICE_ID, layout.columns == 21 ? "device-1" : "");
        EXPECT_EQ(gone->ZISO_COUNTRY_CODE, "cn");
        EXPECT_EQ(gone->ZLOCATION, "Beijing");
        EXPECT_EQ(gone->ZSERVICE_PROVIDER, "com.apple.Telephony");
        EXPECT_EQ(gone->ZUNIQUE_ID.size(), 36u);
        EXPECT_EQ(gone->ZANSWERED, 1);
        EXPECT_EQ(gone->ZHANDLE_TYPE, 2);
        EXPECT_EQ(gone->ZDURATION, 7.25f);  // read as stored, fraction and all
        EXPECT_TRUE(gone->ZNAME.empty());  // no contact: shown as an unknown contact
        EXPECT_EQ(RecordName(*gone), L"未知联系人");

        // Names: the call's own, else the contact of the number (also
        // through "+86"), else the unknown-contact text.
        struct NameCase {
            const wchar_t* address;
            int deleted;
            const wchar_t* name;
        } const names[] = {
            {L"+8613800138000", 0, L"Alice"},
            {L"+8613800138000", 1, L"Alice"},
            {L"+15550100", 0, L"Bob Named"},
            {L"+15550199", 0, L""},
        };
        for (const NameCase& c : names) {
            const DBITEM_CallHistory* call = CallTo(calls, c.address, c.deleted);
            ASSERT_NE(call, nullptr) << platform::WideToUtf8(c.address);
            EXPECT_EQ(call->ZNAME, c.name);
            EXPECT_EQ(RecordName(*call), *c.name ? std::wstring(c.name) : L"未知联系人");
            EXPECT_EQ(call->title, &call->ZNAME);
        }
    }
}

TEST_F(CallHistoryDB, DatesCountFromTwoThousandAndOne) {
    struct DateCase {
        double stored;
        const wchar_t* utcText;
    } const dates[] = {
        {500000000.5, L"2016-11-05 00:53:20 "},
        {709300000.5, L"2023-06-24 11:46:40 "},
        {725846400.5, L"2024-01-02 00:00:00 "},
        {757382400.5, L"2025-01-01 00:00:00 "},
    };
    ScopedTimeZone utc("UTC");
    const std::string path = folder.Sub("dates.storedata");
    {
        CallStoreFixture store(path, "CallHistory.sql");
        store.AddFiller(20);
        std::vector<int64_t> doomed;
        for (size_t i = 0; i < std::size(dates); ++i) {
            store.AddCall(MakeCall("+1555020" + std::to_string(i), dates[i].stored, 1, "Live"));
            doomed.push_back(store.AddCall(MakeCall("+1555030" + std::to_string(i), dates[i].stored, 1, "Gone")));
            store.AddFiller(8);
        }
        store.AddFiller(20);
        for (int64_t rowId : doomed) store.DeleteCall(rowId);
    }
    CCallHistoryDB calls(nullptr);
    ASSERT_GT(calls.Open(path.c_str(), 0), 0);
    calls.Close();
    std::vector<BaseItem*> selected;
    for (size_t i = 0; i < std::size(dates); ++i) {
        for (const char* prefix : {"+1555020", "+1555030"}) {
            const std::wstring address = platform::Utf8ToWide(prefix + std::to_string(i));
            const DBITEM_CallHistory* call = CallTo(calls, address, prefix[6] == '3' ? 1 : 0);
            ASSERT_NE(call, nullptr) << prefix << i;
            EXPECT_EQ(call->time, kUnix2001 + dates[i].stored);
            selected.push_back(const_cast<DBITEM_CallHistory*>(call));
        }
    }
    RecordingExportWriter writer;
    Category(kCategoryCallHistory).extraction->exportRows(writer, selected);
    ASSERT_EQ(writer.rows.size(), selected.size());
    for (size_t i = 0; i < selected.size(); ++i) {
        const DBITEM_CallHistory& call = Call(selected[i]);
        EXPECT_EQ(writer.rows[i].text,
                  call.ZNAME + L"," + call.ZADDRESS + L"," + dates[i / 2].utcText + L",已接来电,1秒\r\n");
    }
}

TEST_F(CallHistoryDB, ExportLines) {
    ScopedTimeZone utc("UTC");
    const std::string path = folder.Sub("export.storedata");
    {
        CallStoreFixture store(path, "CallHistory_23col.sql");
        store.AddFiller(20);
        store.AddCall(MakeCall("+8613800138000", 500000000.5, 12.5, "", 1));
        store.AddCall(MakeCall("+15550100", 500000100.25, 0, "Bob, \"the builder\""));
        const int64_t doomed = store.AddCall(MakeCall("+15550101", 500000200.75, 61.5));
        store.AddFiller(20);
        store.DeleteCall(doomed);
    }
    CCallHistoryDB calls(&contacts);
    ASSERT_GT(calls.Open(path.c_str(), 0), 0);
    calls.Close();
    std::vector<BaseItem*> selected;
    for (const wchar_t* address : {L"+15550101", L"+8613800138000", L"+15550100"}) {
        for (BaseItem* item : calls.Results())
            if (Call(item).ZADDRESS == address) selected.push_back(item);
    }
    ASSERT_EQ(selected.size(), 3u);

    RecordingExportWriter writer;
    Category(kCategoryCallHistory).extraction->exportRows(writer, selected);
    EXPECT_EQ(writer.begun, 3);
    EXPECT_EQ(writer.header, L"姓名,号码,时间,类型,时长\r\n");
    const std::vector<std::wstring> expected = {
        L"未知联系人,+15550101,2016-11-05 00:56:40 ,已接来电,1分1秒\r\n",  // whole seconds, as the row shows them
        L"Alice,+8613800138000,2016-11-05 00:53:20 ,已拨电话,12秒\r\n",
        // A name holding a comma and quotes stays one column; a received
        // call that never connected was missed.
        L"\"Bob， \"\"the builder\"\"\",+15550100,2016-11-05 00:55:00 ,未接来电,未接通\r\n",
    };
    EXPECT_EQ(writer.Texts(), expected);
    ASSERT_EQ(writer.rows.size(), 3u);
    EXPECT_TRUE(writer.rows[0].deleted);
    EXPECT_FALSE(writer.rows[1].deleted);
}

TEST_F(CallHistoryDB, MissingOrForeignFilesGiveNoCalls) {
    CCallHistoryDB missing(&contacts);
    EXPECT_EQ(missing.Open(folder.Sub("none.storedata").c_str(), 0), 0);
    EXPECT_TRUE(missing.Results().empty());

    const std::string garbage = folder.Sub("garbage.storedata");
    FILE* file = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (int i = 0; i < 2000; ++i) std::fputs("ZCALLRECORD', \"+8613800138000\", 1.5, NULL); --", file);
    std::fclose(file);
    CCallHistoryDB foreign(&contacts);
    EXPECT_EQ(foreign.Open(garbage.c_str(), 0), 0);
    EXPECT_TRUE(foreign.Results().empty());
}

}  // namespace
