// The carver at the file level: what it does with paths it cannot use, with
// odd database headers and cut files, and which pages a root-page list makes
// it visit.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "carve_fixture.h"
#include "carver/carve_deleted_rows.h"
#include "carver/page_scanner.h"
#include "platform/path_util.h"
#include "temp_folder.h"

namespace {

using namespace carvetest;

std::string ReadImage(const std::string& path) {
    std::string image;
    if (!platform::ReadWholeFile(path, image)) throw std::runtime_error("cannot read " + path);
    return image;
}

void WriteImage(const std::string& path, const std::string& image) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void PutBig(std::string& image, size_t offset, uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        image[offset + i] = static_cast<char>((value >> (8 * (bytes - 1 - i))) & 0xFF);
}

// Bytes a carved value took in the record's data area.
size_t StoredLength(const CarvedValue& value) {
    static const size_t kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (value.typeClass < 10) return kFixed[value.typeClass];
    if (value.typeClass == kCarvedBlob || value.typeClass == kCarvedText) return value.bytes().size();
    return 0;
}

size_t Found(const CarvedRowList& rows, const CarvedRow& record) { return CountOf(rows, record); }

// Where a message record's data starts: its guid followed by its text (the
// guid alone is in the guid index too).
size_t DataOffset(const std::string& image, const CarvedRow& message) {
    return image.find(message.values[1].text() + message.values[2].text());
}

TEST(CarverFile, StatusSaysWhyNothingWasScanned) {
    TempFolder folder;
    const std::string store = folder.Sub("sms.db");
    BuildMessageStore(store, 50, {20});
    WriteImage(folder.Sub("empty.db"), "");
    struct StatusCase {
        const char* label;
        std::string path;
        int schema;
        int columnCount;
        int status;
    };
    const StatusCase cases[] = {
        {"schema 6 is not one the carver knows", store, 6, -1, kCarveUnknownSchema},
        {"nor is a negative schema", store, -1, -1, kCarveUnknownSchema},
        {"nor schema 23", store, 23, -1, kCarveUnknownSchema},
        {"missing file", folder.Sub("missing.db"), 8, -1, kCarveNoFile},
        {"empty file", folder.Sub("empty.db"), 8, -1, kCarveNoFile},
        {"a folder", folder.path(), 8, -1, kCarveNoFile},
        {"more columns than SQLite allows", store, 8, 2001, kCarveBadColumnCount},
        {"SQLite's own column limit", store, 8, 2000, kCarveDone},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.label);
        const CarveOutcome carved = CarveFile(c.path, c.schema, c.columnCount);
        EXPECT_EQ(carved.status, c.status);
        // A failed call hands over nothing.
        if (c.status != kCarveDone) {
            EXPECT_TRUE(carved.rows.empty());
        }
    }
}

// As root every file opens; a child process gives up root first.
TEST(CarverFile, UnreadableFileCannotBeOpened) {
    TempFolder folder;
    const std::string store = folder.Sub("sms.db");
    BuildMessageStore(store, 50, {20});
    ASSERT_EQ(chmod(store.c_str(), 0), 0);
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
        const CarveOutcome carved = CarveFile(store, 8);
        _exit(carved.status == kCarveCannotOpen && carved.rows.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The header's page count decides whether a file is scanned, its page size
// (read off the pages when the header's is damaged) how; the file's own
// length decides how many pages it has.
TEST(CarverFile, HeaderAndLengthDecideThePages) {
    TempFolder folder;
    const std::string store = folder.Sub("sms.db");
    const std::vector<CarvedRow> deleted = BuildMessageStore(store, 600, {300, 296});
    const std::string original = ReadImage(store);
    ASSERT_EQ(original.size() % 4096, 0u);

    // Cut the file a few bytes after the first deleted record, inside its page
    // and before the second one.
    const size_t dataStart = DataOffset(original, deleted[0]);
    ASSERT_NE(dataStart, std::string::npos);
    size_t dataLength = 0;
    for (const CarvedValue& value : deleted[0].values) dataLength += StoredLength(value);
    const size_t cut = dataStart + dataLength + 3;
    ASSERT_NE(cut % 4096, 0u);
    ASSERT_GT(DataOffset(original, deleted[1]), cut);

    struct HeaderCase {
        const char* label;
        std::function<void(std::string&)> change;
        bool firstFound;
        bool secondFound;
    };
    const HeaderCase cases[] = {
        {"as SQLite wrote it", [](std::string&) {}, true, true},
        {"page count 16,777,215", [](std::string& image) { PutBig(image, 28, 16777215, 4); }, true, true},
        {"page count above 16,777,215", [](std::string& image) { PutBig(image, 28, 16777216, 4); }, false,
         false},
        {"page size 1000", [](std::string& image) { PutBig(image, 16, 1000, 2); }, true, true},
        {"page size 256", [](std::string& image) { PutBig(image, 16, 256, 2); }, true, true},
        {"page size 0", [](std::string& image) { PutBig(image, 16, 0, 2); }, true, true},
        {"first page zeroed", [](std::string& image) { std::fill(image.begin(), image.begin() + 4096, '\0'); },
         true, true},
        {"cut inside a page", [cut](std::string& image) { image.resize(cut); }, true, false},
        {"a stale page count far beyond the file", [](std::string& image) { PutBig(image, 28, 9000000, 4); },
         true, true},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string image = original;
        c.change(image);
        WriteImage(store, image);
        const CarveOutcome carved = CarveFile(store, 8);
        EXPECT_EQ(carved.status, kCarveDone);
        EXPECT_EQ(Found(carved.rows, deleted[0]), c.firstFound ? 1u : 0u);
        EXPECT_EQ(Found(carved.rows, deleted[1]), c.secondFound ? 1u : 0u);
        if (!c.firstFound && !c.secondFound) {
            EXPECT_TRUE(carved.rows.empty());
        }
    }
}

// SQLite writes a page size of 65,536 as 1 in the header.
TEST(CarverFile, ReadsSixtyFourKilobytePages) {
    TempFolder folder;
    const std::string store = folder.Sub("sms.db");
    const std::vector<CarvedRow> deleted = BuildMessageStore(store, 1500, {700, 705}, 65536);
    const std::string image = ReadImage(store);
    ASSERT_EQ(static_cast<uint8_t>(image[16]), 0);
    ASSERT_EQ(static_cast<uint8_t>(image[17]), 1);
    const CarveOutcome carved = CarveFile(store, 8);
    EXPECT_EQ(carved.status, kCarveDone);
    for (const CarvedRow& record : deleted) EXPECT_EQ(Found(carved.rows, record), 1u);
}

struct TreePage {
    uint32_t number = 0;
    std::string path;  // dbstat's path: "/" the root, "/000/" its first child...
};

// The pages of `table`'s b-tree, from SQLite's own page statistics.
std::vector<TreePage> TablePages(const std::string& file, const std::string& table) {
    sqlite3* db = nullptr;
    std::vector<TreePage> pages;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const char* sql = "SELECT pageno, path FROM dbstat WHERE name = ?";
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(statement) == SQLITE_ROW)
                pages.push_back({static_cast<uint32_t>(sqlite3_column_int64(statement, 0)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))});
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return pages;
}

uint32_t PageNumberOf(const std::vector<TreePage>& pages, const std::string& path) {
    for (const TreePage& page : pages)
        if (page.path == path) return page.number;
    return 0;
}

std::string ParentPath(const std::string& path) {
    return path.substr(0, path.rfind('/', path.size() - 2) + 1);
}

// A message table three levels deep (small pages): its root, the interior
// pages below it, and the leaves below those.
TEST(CarverFile, RootPagesReachOneLevelDown) {
    TempFolder folder;
    const std::string store = folder.Sub("sms.db");
    constexpr size_t kPageSize = 1024;
    const std::vector<CarvedRow> deleted =
        BuildMessageStore(store, 1200, {300, 900}, static_cast<int>(kPageSize));
    const CarvedRow& first = deleted[0];
    const CarvedRow& second = deleted[1];
    const std::string image = ReadImage(store);
    auto leafOf = [&](const CarvedRow& record) {
        return static_cast<uint32_t>(DataOffset(image, record) / kPageSize + 1);
    };
    const std::vector<TreePage> pages = TablePages(store, "message");
    ASSERT_FALSE(pages.empty()) << "SQLite without its page statistics table";
    std::string firstLeafPath, secondLeafPath;
    for (const TreePage& page : pages) {
        if (page.number == leafOf(first)) firstLeafPath = page.path;
        if (page.number == leafOf(second)) secondLeafPath = page.path;
    }
    ASSERT_EQ(std::count(firstLeafPath.begin(), firstLeafPath.end(), '/'), 3) << "leaf not two levels down";
    const uint32_t root = PageNumberOf(pages, "/");
    const uint32_t firstParent = PageNumberOf(pages, ParentPath(firstLeafPath));
    ASSERT_NE(ParentPath(firstLeafPath), ParentPath(secondLeafPath));

    struct PageListCase {
        const char* label;
        std::vector<uint32_t> rootPages;
        size_t firstFound;
        size_t secondFound;
    };
    const PageListCase cases[] = {
        {"no list: every page", {}, 1, 1},
        {"a leaf: that page only", {leafOf(first)}, 1, 0},
        {"an interior page: its children", {firstParent}, 1, 0},
        {"the root: not its grandchildren", {root}, 0, 0},
        {"a page listed twice and reached as a child: scanned once",
         {leafOf(first), firstParent, leafOf(first)}, 1, 0},
        {"both leaves", {leafOf(second), leafOf(first)}, 1, 1},
        {"page 0 and pages past the end", {0, 100000, 4294967295u}, 0, 0},
    };
    for (const PageListCase& c : cases) {
        SCOPED_TRACE(c.label);
        const CarveOutcome carved = CarveFile(store, 8, -1, c.rootPages);
        EXPECT_EQ(carved.status, kCarveDone);
        EXPECT_EQ(Found(carved.rows, first), c.firstFound);
        EXPECT_EQ(Found(carved.rows, second), c.secondFound);
        if (c.rootPages.size() == 1 && c.rootPages[0] == leafOf(first)) {
            for (const CarvedRow& row : carved.rows) {
                const size_t at = DataOffset(image, row);
                EXPECT_EQ(at / kPageSize + 1, leafOf(first)) << "a row from another page";
            }
        }
    }
    // Pages are visited in file order whatever the order of the list.
    CarvedRowList inFileOrder = CarveFile(store, 8, -1, {std::min(leafOf(first), leafOf(second))}).rows;
    const CarvedRowList later = CarveFile(store, 8, -1, {std::max(leafOf(first), leafOf(second))}).rows;
    inFileOrder.insert(inFileOrder.end(), later.begin(), later.end());
    EXPECT_TRUE(CarveFile(store, 8, -1, {leafOf(second), leafOf(first)}).rows == inFileOrder);
}

}  // namespace

namespace {

// Rows handed over in batches from the mapped file are the rows of the image
// carved in one batch, in its order and from the same places.
TEST(CarverFile, BatchesGiveTheRowsOfOneList) {
    TempFolder folder;
    const std::string store = folder.Sub("sms.db");
    carvetest::BuildMessageStore(store, 10000, {300, 2500, 5000}, 1024);
    const std::string image = ReadImage(store);
    CarvedRowList whole;
    ASSERT_EQ(CarveImageWith(reinterpret_cast<const uint8_t*>(image.data()), image.size(), *CarveLayout(8), {},
                             ScanPage, KeepRowsIn(whole), SIZE_MAX),
              kCarveDone);
    ASSERT_GT(whole.size(), 2 * kCarveBatchRows);  // several batches and a rest

    CarvedRowList batched;
    std::vector<size_t> sizes;
    ASSERT_EQ(CarveLayoutRows(store, 8, {},
                              [&](const CarvedRow* rows, size_t count) {
                                  sizes.push_back(count);
                                  KeepRowsIn(batched)(rows, count);
                              }),
              kCarveDone);
    EXPECT_TRUE(batched == whole);
    for (size_t i = 0; i < std::min(batched.size(), whole.size()); ++i)
        EXPECT_TRUE(batched[i].SamePlace(whole[i])) << i;
    ASSERT_GE(sizes.size(), 3u);
    for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_GE(sizes[i], kCarveBatchRows);
}

// A file carved in runs of pages (as on several processors) gives, runs
// put together in page order, the rows of one carve from the same places,
// wherever the runs are cut.
TEST(CarverFile, RunsOfPagesPutTogetherGiveTheWhole) {
    TempFolder folder;
    const std::string store = folder.Sub("sms.db");
    carvetest::BuildMessageStore(store, 10000, {300, 2500, 5000}, 1024);
    const std::string image = ReadImage(store);
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    CarvedRowList whole;
    ASSERT_EQ(CarveImageWith(bytes, image.size(), *CarveLayout(8), {}, ScanPage, KeepRowsIn(whole), SIZE_MAX),
              kCarveDone);
    const uint32_t pages = static_cast<uint32_t>(image.size() / 1024);
    for (const std::vector<uint32_t>& cuts :
         {std::vector<uint32_t>{2}, {pages / 2}, {pages / 3, 2 * pages / 3}, {pages}, {pages + 5}}) {
        CarvedRowList joined;
        uint32_t first = 1;
        for (size_t run = 0; run <= cuts.size(); ++run) {
            CarveRequest request;
            request.firstPage = first;
            request.endPage = run < cuts.size() ? cuts[run] : 0;
            ASSERT_EQ(CarveImageWith(bytes, image.size(), *CarveLayout(8), request, ScanPage, KeepRowsIn(joined),
                                     SIZE_MAX),
                      kCarveDone);
            first = request.endPage;
        }
        ASSERT_EQ(joined.size(), whole.size()) << cuts.front();
        for (size_t i = 0; i < whole.size(); ++i) {
            ASSERT_TRUE(joined[i] == whole[i] && joined[i].SamePlace(whole[i])) << cuts.front() << " row " << i;
        }
    }
}

// A store larger than the steps in which a mapped file gives its scanned
// pages back: the rows, and where they lie, are those of the whole image.
TEST(CarverFile, PagesGivenBackBehindTheScanKeepEveryRow) {
    TempFolder folder;
    const std::string store = folder.Sub("sms.db");
    std::vector<int> deleted;
    for (int row = 1000; row < 150000; row += 7919) deleted.push_back(row);
    carvetest::BuildMessageStore(store, 160000, deleted, 4096);
    const std::string image = ReadImage(store);
    ASSERT_GT(image.size(), size_t{32} << 20);  // past the first step of 32 MB
    CarvedRowList whole;
    ASSERT_EQ(CarveImageWith(reinterpret_cast<const uint8_t*>(image.data()), image.size(), *CarveLayout(8), {},
                             ScanPage, KeepRowsIn(whole), SIZE_MAX),
              kCarveDone);
    CarvedRowList fromFile;
    ASSERT_EQ(CarveLayoutRows(store, 8, {}, KeepRowsIn(fromFile)), kCarveDone);
    ASSERT_EQ(fromFile.size(), whole.size());
    EXPECT_TRUE(fromFile == whole);
    for (size_t i = 0; i < whole.size(); ++i) ASSERT_TRUE(fromFile[i].SamePlace(whole[i])) << i;
}

}  // namespace
