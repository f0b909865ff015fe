// The page map over real SQLite files: the pages of a dropped table go to the
// free list and are searched whole; pages past the database's own page count
// are nobody's; a header page count of 0 means the whole file.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "carve_fixture.h"
#include "carver/page_map.h"
#include "platform/path_util.h"
#include "temp_folder.h"

namespace {

using namespace carvetest;

constexpr int kRows = 1500;
const std::vector<TableColumn> kNoteColumns = {{"id", "INTEGER", 1}, {"body", "TEXT", 0}, {"stars", "INTEGER", 0}};

// A store with a live table and one that was dropped, its rows still in the
// pages SQLite put on the free list.
std::string BuildStore(TempFolder& folder) {
    const std::string path = folder.Sub("store.db");
    AppDatabase db(path, "");
    db.Exec("CREATE TABLE keep (id INTEGER PRIMARY KEY, body TEXT, stars INTEGER);"
            "CREATE TABLE note (id INTEGER PRIMARY KEY, body TEXT, stars INTEGER);");
    db.Exec("BEGIN;");
    for (int i = 0; i < kRows; ++i) {
        db.Insert("keep", {"body", "stars"}, {"kept row " + std::to_string(i), int64_t{i % 5}});
        db.Insert("note", {"body", "stars"}, {"dropped note " + std::to_string(i), int64_t{i % 5}});
    }
    db.Exec("COMMIT;");
    db.Exec("DROP TABLE note;");
    return path;
}

// The distinct bodies starting with `prefix` among the rows: page splits
// leave old copies of rows in free space, so one row may be found twice.
size_t CountBodies(const CarvedRowList& rows, const std::string& prefix) {
    std::set<std::string_view> bodies;
    for (const CarvedRow& row : rows)
        if (row.values.size() == 3 && row.values[1].bytes().rfind(prefix, 0) == 0) bodies.insert(row.values[1].bytes());
    return bodies.size();
}

CarvedRowList CarveFreeSpace(const std::string& path) {
    CarveRequest request;
    request.freeSpaceOnly = true;
    CarvedRowList rows;
    CarveDeletedRows(path, DeriveCarveProfile(kNoteColumns, {}), request, KeepRowsIn(rows));
    return rows;
}

TEST(PageMap, ADroppedTablesPagesAreFreeAndSearchedWhole) {
    TempFolder folder;
    const std::string path = BuildStore(folder);
    const PageMap map = MapFilePages(path);
    ASSERT_TRUE(map.schemaRead);
    size_t trunks = 0, leaves = 0, live = 0;
    for (PageUse use : map.use) {
        trunks += use == PageUse::kFreeTrunk;
        leaves += use == PageUse::kFreeLeaf;
        live += use == PageUse::kBTree;
    }
    EXPECT_EQ(trunks, 1u);
    EXPECT_GT(leaves, 2u);
    EXPECT_GT(live, 2u);
    const CarvedRowList rows = CarveFreeSpace(path);
    // Every dropped row; of the live table's only the old copies page
    // splits left in free space (the extractors know them by their keys),
    // never its live cells themselves.
    EXPECT_EQ(CountBodies(rows, "dropped note "), static_cast<size_t>(kRows));
    EXPECT_LT(CountBodies(rows, "kept row "), static_cast<size_t>(kRows) / 4);
}

// How many pages are the database's: the header's count when SQLite would
// trust it, the file's length otherwise. Pages past the count are no b-tree's
// and are searched whole.
TEST(PageMap, TheHeaderPageCountDecidesWhichPagesAreTheDatabases) {
    TempFolder folder;
    const std::string path = BuildStore(folder);
    std::string image;
    ASSERT_TRUE(platform::ReadWholeFile(path, image));
    const size_t pageSize = sqlite_page::HeaderPageSize(reinterpret_cast<const uint8_t*>(image.data()), image.size());
    const uint64_t pages = image.size() / pageSize;
    // A copy of a live page of the kept table, past the end the header names.
    const PageMap before = MapFilePages(path);
    size_t livePage = 0;
    for (size_t i = 1; i < before.use.size() && !livePage; ++i) {
        const std::string page = image.substr(i * pageSize, pageSize);
        if (before.use[i] == PageUse::kBTree && page[0] == sqlite_page::kLeafTablePage &&
            page.find("kept row ") != std::string::npos)
            livePage = i + 1;
    }
    ASSERT_NE(livePage, 0u);
    const std::string copied = image.substr((livePage - 1) * pageSize, pageSize);

    sqlite_page::BTreeHeader header;
    ASSERT_TRUE(sqlite_page::ReadBTreeHeader(reinterpret_cast<const uint8_t*>(copied.data()),
                                             {static_cast<uint32_t>(livePage), 0, pageSize}, header));
    // Read as 0 pages, every live page would be nobody's and its rows found.
    const struct {
        const char* label;
        bool zeroCount;
    } cases[] = {
        {"count as written", false},
        {"count of 0, as old writers left it: the file's length decides", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string changed = image + copied;
        if (c.zeroCount) changed.replace(sqlite_page::kPageCountOffset, 4, std::string(4, '\0'));
        const std::string file = folder.Sub("changed.db");
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(changed.data(), static_cast<std::streamsize>(changed.size()));
        const PageMap map = MapFilePages(file);
        ASSERT_EQ(map.use.size(), pages + 1);
        EXPECT_EQ(map.UseOf(static_cast<uint32_t>(pages + 1)), PageUse::kUnreached);
        const CarvedRowList rows = CarveFreeSpace(file);
        EXPECT_EQ(CountBodies(rows, "dropped note "), static_cast<size_t>(kRows));
        // The live rows only from the copy past the end, searched whole (its
        // cells, and what old copies its free space holds).
        EXPECT_GE(CountBodies(rows, "kept row "), header.cellCount);
        EXPECT_LT(CountBodies(rows, "kept row "), 2 * header.cellCount + 10);
    }
}

}  // namespace
