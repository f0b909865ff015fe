// The page-format readers over real SQLite files: the freeblock chain of a
// leaf page holds the cells of deleted rows, a damaged chain stops where it
// goes wrong, and a carve reports damage with its page and offset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "carve_fixture.h"
#include "carver/page_format.h"
#include "carver/page_scanner.h"
#include "platform/path_util.h"
#include "temp_folder.h"

namespace {

using namespace carvetest;
using namespace sqlite_page;

constexpr size_t kPageSize = 1024;

std::string ReadImage(const std::string& path) {
    std::string image;
    EXPECT_TRUE(platform::ReadWholeFile(path, image)) << path;
    return image;
}

const uint8_t* Bytes(const std::string& image) { return reinterpret_cast<const uint8_t*>(image.data()); }

PageRef PageOf(const std::string& image, uint32_t number) {
    const size_t start = (number - 1) * kPageSize;
    return {number, start, std::min(start + kPageSize, image.size())};
}

void PutBig16(std::string& image, size_t at, uint32_t value) {
    image[at] = static_cast<char>(value >> 8);
    image[at + 1] = static_cast<char>(value & 0xFF);
}

struct DeletedStore {
    std::string image;
    std::vector<size_t> deletedAt;  // file offsets of the deleted records' guid texts
};

DeletedStore MessageStoreWithDeletedRows(const std::string& path) {
    const std::vector<CarvedRow> deleted = BuildMessageStore(path, 400, {150, 153, 156, 250}, kPageSize);
    DeletedStore store{ReadImage(path), {}};
    for (const CarvedRow& row : deleted) store.deletedAt.push_back(store.image.find(row.values[1].text() + row.values[2].text()));
    return store;
}

TEST(PageFormat, DeletedCellsLieInTheFreeblockChainOfTheirPage) {
    TempFolder folder;
    const DeletedStore store = MessageStoreWithDeletedRows(folder.Sub("sms.db"));
    EXPECT_EQ(HeaderPageSize(Bytes(store.image), store.image.size()), kPageSize);
    size_t inFreeblocks = 0;
    for (size_t at : store.deletedAt) {
        ASSERT_NE(at, std::string::npos);
        const PageRef page = PageOf(store.image, static_cast<uint32_t>(at / kPageSize + 1));
        BTreeHeader header;
        ASSERT_TRUE(ReadBTreeHeader(Bytes(store.image), page, header));
        EXPECT_EQ(header.type, kLeafTablePage);
        const FreeblockChain chain = WalkFreeblocks(Bytes(store.image), page, header);
        EXPECT_EQ(chain.end, FreeblockChainEnd::kComplete);
        bool inside = false;
        for (const Freeblock& block : chain.blocks) {
            EXPECT_GE(block.offset, header.cellPointersStart);
            EXPECT_LE(block.offset + block.size, page.end);
            inside = inside || (at >= block.offset && at < block.offset + block.size);
        }
        // A cell freed at the content area's start goes back to the unallocated gap instead.
        EXPECT_TRUE(inside || at < page.start + header.contentStart) << "record at " << at;
        inFreeblocks += inside;
    }
    EXPECT_GT(inFreeblocks, 0u);
}

TEST(PageFormat, DamagedFreeblockChainsStopWhereTheyGoWrong) {
    TempFolder folder;
    const DeletedStore store = MessageStoreWithDeletedRows(folder.Sub("sms.db"));
    const PageRef page = PageOf(store.image, static_cast<uint32_t>(store.deletedAt[0] / kPageSize + 1));
    BTreeHeader header;
    ASSERT_TRUE(ReadBTreeHeader(Bytes(store.image), page, header));
    ASSERT_NE(header.firstFreeblock, 0u);
    const size_t first = page.start + header.firstFreeblock;
    const size_t headerAt = page.HeaderStart();

    struct ChainCase {
        const char* label;
        std::function<void(std::string&)> damage;
        FreeblockChainEnd end;
        size_t badOffset;
    };
    const ChainCase cases[] = {
        {"first freeblock past the page", [&](std::string& image) { PutBig16(image, headerAt + 1, kPageSize + 8); },
         FreeblockChainEnd::kOutOfPage, page.start + kPageSize + 8},
        {"first freeblock inside the page header", [&](std::string& image) { PutBig16(image, headerAt + 1, 3); },
         FreeblockChainEnd::kOutOfPage, page.start + 3},
        {"a freeblock naming itself", [&](std::string& image) { PutBig16(image, first, header.firstFreeblock); },
         FreeblockChainEnd::kLoop, first},
        {"a size running past the page", [&](std::string& image) { PutBig16(image, first + 2, 0xFFFF); },
         FreeblockChainEnd::kOutOfPage, first},
        {"a size below the freeblock header", [&](std::string& image) { PutBig16(image, first + 2, 2); },
         FreeblockChainEnd::kOutOfPage, first},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string image = store.image;
        c.damage(image);
        BTreeHeader damaged;
        ASSERT_TRUE(ReadBTreeHeader(Bytes(image), page, damaged));
        const FreeblockChain chain = WalkFreeblocks(Bytes(image), page, damaged);
        EXPECT_EQ(chain.end, c.end);
        EXPECT_EQ(chain.badOffset, c.badOffset);
        for (const Freeblock& block : chain.blocks) EXPECT_LE(block.offset + block.size, page.end);
    }
}

// Damage the carve meets is reported with where it lies; the rows it can
// still read come back all the same.
TEST(PageFormat, CarveReportsDamageWithPageAndOffset) {
    TempFolder folder;
    const DeletedStore store = MessageStoreWithDeletedRows(folder.Sub("sms.db"));
    const uint32_t leaf = static_cast<uint32_t>(store.deletedAt[0] / kPageSize + 1);
    const PageRef leafPage = PageOf(store.image, leaf);
    // The message table's root: the interior table page naming the leaf.
    uint32_t interior = 0;
    size_t childPointer = 0;
    for (uint32_t number = 2; number * kPageSize <= store.image.size() && interior == 0; ++number) {
        const PageRef page = PageOf(store.image, number);
        BTreeHeader header;
        if (!ReadBTreeHeader(Bytes(store.image), page, header) || header.type != kInteriorTablePage) continue;
        for (uint32_t i = 0; i < header.cellCount; ++i) {
            const size_t cell = CellOffset(Bytes(store.image), page, header, i);
            if (cell != 0 && ReadBig32(Bytes(store.image) + cell) == leaf) {
                interior = number;
                childPointer = cell;
            }
        }
    }
    ASSERT_NE(interior, 0u);

    struct DamageCase {
        const char* label;
        std::function<void(std::string&)> damage;
        CarveDiagnostic expected;
    };
    const DamageCase cases[] = {
        {"an interior page naming a child beyond the file",
         [&](std::string& image) { image[childPointer] = '\x7F'; },
         {interior, childPointer, "interior page names child page " + std::to_string(0x7F000000u | leaf) + " beyond the file's " +
                                      std::to_string(store.image.size() / kPageSize) + " pages"}},
        {"a freeblock chain leaving the page",
         [&](std::string& image) { PutBig16(image, leafPage.start + 1, kPageSize); },
         {leaf, leafPage.start + kPageSize, "freeblock chain leaves the page"}},
        {"a page size that does not divide the file",
         [&](std::string& image) { image.resize(image.size() - 100); },
         {static_cast<uint32_t>(store.image.size() / kPageSize), store.image.size() - kPageSize,
          "page size 1024 does not divide the file's " + std::to_string(store.image.size() - 100) +
              " bytes: the last page is cut"}},
    };
    CarvedRowList intact;
    CarveDiagnostics none;
    ASSERT_EQ(CarveImage(Bytes(store.image), store.image.size(), *CarveLayout(8), {}, KeepRowsIn(intact), &none),
              kCarveDone);
    EXPECT_TRUE(none.empty());
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string image = store.image;
        c.damage(image);
        CarvedRowList rows;
        CarveDiagnostics diagnostics;
        ASSERT_EQ(CarveImage(Bytes(image), image.size(), *CarveLayout(8), {}, KeepRowsIn(rows), &diagnostics),
                  kCarveDone);
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics[0].page, c.expected.page);
        EXPECT_EQ(diagnostics[0].offset, c.expected.offset);
        EXPECT_EQ(diagnostics[0].what, c.expected.what);
        // The deleted record on the leaf is still found.
        bool found = false;
        for (const CarvedRow& row : rows)
            found = found || (row.page == leaf && row.offset < store.deletedAt[0] && row.offset + 80 > store.deletedAt[0]);
        EXPECT_TRUE(found);
    }
}

}  // namespace
