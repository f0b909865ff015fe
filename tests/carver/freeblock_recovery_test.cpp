// Deleted rows of every size, from the smallest a table's profile accepts
// upward, carved from the free space of real SQLite files: freed cells whose
// first bytes the freeblock header overwrote are rebuilt, marked partial, and
// nothing live or made up is reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "carve_fixture.h"
#include "carver/carve_deleted_rows.h"
#include "temp_folder.h"

namespace {

using namespace carvetest;

// A text of `length` letters, different for each row.
std::string Pad(int i, size_t length) {
    std::string text;
    for (size_t k = 0; k < length; ++k) text += static_cast<char>('a' + (i + k) % 26);
    return text;
}

FixtureValue TextOrNull(const std::string& text) { return text.empty() ? FixtureValue(nullptr) : FixtureValue(text); }

using SizedRowMaker = FixtureRow (*)(int i, size_t pad);

// The least a person has: its guid, a sort text and the two dates.
FixtureRow ShortPerson(int i, size_t pad) {
    return {{"First", TextOrNull(Pad(i, pad))},
            {"guid", Guid('C', i)},
            {"LastSort", "s" + std::to_string(i)},
            {"CreationDate", int64_t{600000000} + i},
            {"ModificationDate", int64_t{600000100} + i}};
}

FixtureRow ShortCall(int i, size_t pad) {
    std::string number = "+1555";
    for (size_t k = 0; k < pad; ++k) number += static_cast<char>('0' + (i + k) % 10);
    return {{"Z_ENT", int64_t{2}},
            {"Z_OPT", int64_t{1}},
            {"ZDATE", 650000000.25 + i},
            {"ZUNIQUE_ID", Guid('D', i)},
            {"ZADDRESS", pad == 0 ? FixtureValue(nullptr) : FixtureValue(Bytes(number))}};
}

FixtureRow ShortMessage(int i, size_t pad) {
    return {{"guid", Guid('A', i)},
            {"text", TextOrNull(Pad(i, pad))},
            {"handle_id", int64_t{1 + i % 3}},
            {"account_guid", Guid('B', i)},
            {"date", int64_t{650000000000000000} + i},
            {"date_read", int64_t{0}}};
}

// A table the product has no rules for: found by its exact header alone.
FixtureRow ShortWhatsAppContact(int i, size_t pad) {
    return {{"Z_ENT", int64_t{5}}, {"Z_OPT", int64_t{i}}, {"ZPUSHNAME", TextOrNull(Pad(i, pad))}};
}

struct RecoveryCase {
    const char* label;
    const char* schemaFile;
    const char* table;
    bool productRules;  // the product's rules for the table, else its declared types alone
    SizedRowMaker make;
};

// Text lengths by band; a band's rows take each of its lengths in turn.
struct Band {
    const char* name;
    std::vector<size_t> pads;
};
const std::vector<Band>& Bands() {
    static const std::vector<Band> bands = {
        {"smallest", {0, 1, 2}}, {"short", {5, 9, 14}}, {"medium", {40, 70, 110}}, {"long", {300, 600, 1000}}};
    return bands;
}

constexpr int kRowsPerBand = 90;

// Rows deleted: every third one alone, and runs of three side by side,
// whose freeblocks SQLite merges into one.
bool Doomed(int i) { return i % 3 == 0 || i % 30 >= 25; }

struct Tally {
    int deleted = 0;  // whose bytes remain in the file
    int gone = 0;     // overwritten since (a page rebuilt by SQLite's balancing)
    int found = 0;
};

// The data area of a record as SQLite writes it: each value in its own bytes.
std::string DataArea(const CarvedRow& record) {
    static const size_t kIntegerBytes[] = {0, 1, 2, 3, 4, 6, 8, 8};
    std::string area;
    for (const CarvedValue& value : record.values) {
        if (value.typeClass >= kCarvedInt8 && value.typeClass <= kCarvedDouble) {
            const size_t bytes = kIntegerBytes[value.typeClass];
            for (size_t k = bytes; k-- > 0;) area += static_cast<char>((static_cast<uint64_t>(value.number) >> (8 * k)) & 0xFF);
        } else if (value.HasBytes()) {
            area += value.bytes();
        }
    }
    return area;
}

std::string FileBytes(const std::string& path) {
    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

TEST(FreeblockRecovery, DeletedRowsOfEverySizeComeBackAndNothingElse) {
    const RecoveryCase cases[] = {
        {"contacts", "AddressBook.sql", "ABPerson", true, ShortPerson},
        {"calls", "CallHistory.sql", "ZCALLRECORD", true, ShortCall},
        {"calls, 23 columns", "CallHistory_23col.sql", "ZCALLRECORD", true, ShortCall},
        {"messages iOS 14", "sms_ios14.sql", "message", true, ShortMessage},
        {"WhatsApp contacts, declared types only", "WhatsApp_ChatStorage.sql", "ZWAPROFILEPUSHNAME", false,
         ShortWhatsAppContact},
    };
    for (const RecoveryCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        const std::string path = folder.Sub("store.db");
        std::vector<std::pair<CarvedRow, std::string>> deleted;  // the record and its band
        std::vector<CarvedRow> live;
        std::vector<TableColumn> columns;
        {
            AppDatabase db(path, c.schemaFile);
            std::vector<int64_t> doomed;
            db.Exec("BEGIN;");
            int i = 0;
            for (const Band& band : Bands()) {
                for (int k = 0; k < kRowsPerBand; ++k, ++i) {
                    std::vector<std::string> names;
                    std::vector<FixtureValue> values;
                    for (auto& [name, value] : c.make(i, band.pads[static_cast<size_t>(k) % band.pads.size()])) {
                        names.push_back(name);
                        values.push_back(value);
                    }
                    const int64_t rowId = db.Insert(c.table, names, values);
                    if (Doomed(k)) {
                        doomed.push_back(rowId);
                        deleted.push_back({StoredRecord(db.handle(), c.table, rowId), band.name});
                    } else {
                        live.push_back(StoredRecord(db.handle(), c.table, rowId));
                    }
                }
            }
            db.Exec("COMMIT;");
            ASSERT_EQ(db.Delete(c.table, "rowid IN (" + IdList(doomed) + ")"), static_cast<int>(doomed.size()));
            columns = TableColumns(db.handle(), c.table);
        }
        CarveTableRules noRules;
        const CarveProfile profile =
            DeriveCarveProfile(columns, c.productRules ? *ProductTableRules(c.table) : noRules);
        CarveRequest request;
        request.freeSpaceOnly = true;
        CarvedRowList rows;
        ASSERT_EQ(CarveDeletedRows(path, profile, request, KeepRowsIn(rows)), kCarveDone);

        const std::string file = FileBytes(path);
        std::map<std::string, Tally> tallies;
        for (const auto& [record, band] : deleted) {
            Tally& tally = tallies[band];
            if (file.find(DataArea(record)) == std::string::npos) {
                ++tally.gone;
                continue;
            }
            ++tally.deleted;
            CarvedRow wanted = record;
            wanted.values[0] = RowIdValue(0);
            tally.found += CountIgnoringRowId(rows, wanted) > 0;
        }
        for (const Band& band : Bands()) {
            const Tally& tally = tallies[band.name];
            std::printf("%-40s %-9s %3d of %3d deleted rows recovered (%d overwritten)\n", c.label, band.name,
                        tally.found, tally.deleted, tally.gone);
            EXPECT_GE(tally.found * 100, tally.deleted * 95) << band.name;
        }
        // Every row carved is one of the deleted records, or an old copy of
        // a live one that a page split left behind (the extractors know
        // those by their keys); nothing else.
        int stale = 0;
        for (const CarvedRow& row : rows) {
            bool isDeleted = false;
            for (const auto& [record, band] : deleted) isDeleted = isDeleted || CountIgnoringRowId({row}, record) > 0;
            bool isLive = false;
            for (const CarvedRow& record : live) isLive = isLive || CountIgnoringRowId({row}, record) > 0;
            EXPECT_TRUE(isDeleted || isLive) << ::testing::PrintToString(row);
            stale += isLive && !isDeleted;
            // A rebuilt row names its lost row id, and only a rebuilt row is partial.
            if (row.partial) {
                EXPECT_EQ(row.values[0].rowId(), 0);
                ASSERT_FALSE(row.inferred.empty());
                EXPECT_EQ(row.inferred[0], 0);
            } else {
                EXPECT_TRUE(row.inferred.empty());
            }
        }
        std::printf("%-40s %zu rows carved, %d of them old copies of live rows\n", c.label, rows.size(), stale);
    }
}

}  // namespace
