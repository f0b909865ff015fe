// Where things lie in a SQLite file: the database header, the b-tree page
// header and its cell pointer array, and the chain of freeblocks inside a
// page. Every reader here checks its bounds against the image it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sqlite_page {

// --- The 100-byte database header at the start of page 1 ---
constexpr size_t kFileHeaderSize = 100;
constexpr size_t kPageSizeOffset = 16;         // 2 bytes; 1 stands for 65,536
constexpr size_t kReservedBytesOffset = 20;    // 1 byte: unused bytes at each page's end
constexpr size_t kChangeCounterOffset = 24;    // 4 bytes
constexpr size_t kPageCountOffset = 28;        // 4 bytes, may be stale
constexpr size_t kFirstTrunkOffset = 32;       // 4 bytes: first free-list trunk page
constexpr size_t kFreePageCountOffset = 36;    // 4 bytes
constexpr size_t kTextEncodingOffset = 56;     // 4 bytes: 1 UTF-8, 2 UTF-16le, 3 UTF-16be
constexpr size_t kVersionValidForOffset = 92;  // 4 bytes: the change counter the page count belongs to
constexpr uint32_t kLargestPageSize = 65536;
constexpr uint32_t kSmallestPageSize = 512;

// --- B-tree pages ---
constexpr uint8_t kInteriorIndexPage = 2;
constexpr uint8_t kInteriorTablePage = 5;
constexpr uint8_t kLeafIndexPage = 10;
constexpr uint8_t kLeafTablePage = 13;

// Offsets inside the page header, from its first byte.
constexpr size_t kFirstFreeblockOffset = 1;   // 2 bytes, 0: none
constexpr size_t kCellCountOffset = 3;        // 2 bytes
constexpr size_t kContentStartOffset = 5;     // 2 bytes, 0 stands for 65,536
constexpr size_t kFragmentedBytesOffset = 7;  // 1 byte
constexpr size_t kRightMostPointerOffset = 8; // 4 bytes, interior pages only
constexpr size_t kLeafHeaderSize = 8;
constexpr size_t kInteriorHeaderSize = 12;
// A freeblock starts with the offset of the next one and its own size.
constexpr size_t kFreeblockHeaderSize = 4;
// No cell takes less room than this: a freed one must hold a freeblock header.
constexpr size_t kSmallestCell = 4;

// --- Free-list trunk pages: the next trunk, the number of leaves, the leaves ---
constexpr size_t kTrunkLeafCountOffset = 4;
constexpr size_t kTrunkLeavesOffset = 8;

// The largest page count SQLite writes.
constexpr uint32_t kMaxPageCount = 16777215;

inline uint32_t ReadBig16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
inline uint32_t ReadBig32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

inline bool IsBTreePageType(uint8_t type) {
    return type == kInteriorIndexPage || type == kInteriorTablePage || type == kLeafIndexPage ||
           type == kLeafTablePage;
}
inline bool IsInteriorPageType(uint8_t type) {
    return type == kInteriorIndexPage || type == kInteriorTablePage;
}

// The page size the header gives, 0 when it is not one SQLite writes.
size_t HeaderPageSize(const uint8_t* image, size_t size);
// The page size of a file whose header does not give a valid one (a damaged
// first page): the size at which most pages past the first start with a
// b-tree page header, 0 when none stands out.
size_t GuessPageSize(const uint8_t* image, size_t size);
// The header's page size, else the guess.
inline size_t CarvePageSize(const uint8_t* image, size_t size) {
    const size_t fromHeader = HeaderPageSize(image, size);
    return fromHeader != 0 ? fromHeader : GuessPageSize(image, size);
}
// The 4-byte header field at `offset`, 0 when the image is shorter.
uint32_t HeaderField32(const uint8_t* image, size_t size, size_t offset);
// The bytes of a page that cells may use: the page size less the reserved
// bytes the header names.
size_t UsablePageSize(const uint8_t* image, size_t size, size_t pageSize);
// How many pages belong to the database: the header's count where SQLite
// would trust it (not 0, and written with the current change counter),
// else every page the file holds; never more than the file holds.
uint64_t DatabasePageCount(const uint8_t* image, size_t size, size_t pageSize);

// Reads the SQLite varint at [p, end): up to nine bytes, the ninth giving
// all eight of its bits. Returns its length, 0 when it runs past `end`.
size_t ReadVarint(const uint8_t* p, const uint8_t* end, uint64_t& value);
// The length of `value` as a varint.
size_t VarintLength(uint64_t value);
// The bytes a value of a record's serial type takes (0 for the reserved 10 and 11).
inline uint64_t SerialTypeLength(uint64_t serialType) {
    static constexpr uint8_t kFixed[12] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
    return serialType < 12 ? kFixed[serialType] : (serialType - 12) / 2;
}

// How much of a payload of `payload` bytes a cell keeps on its page, the
// rest going to overflow pages: `usable` is the usable page size, and table
// leaves keep more than index cells.
uint64_t LocalPayload(uint64_t payload, size_t usable, bool tableLeaf);

// One page of an image, numbered from 1; `end` is cut at the image's end.
struct PageRef {
    uint32_t number = 0;
    size_t start = 0;
    size_t end = 0;
    // Where the b-tree page header starts: past the file header on page 1.
    size_t HeaderStart() const { return start + (number == 1 ? kFileHeaderSize : 0); }
};

// Page `number` of an image of `size` bytes in pages of `pageSize`.
inline PageRef PageAt(uint64_t number, size_t pageSize, size_t size) {
    const size_t start = static_cast<size_t>(number - 1) * pageSize;
    return PageRef{static_cast<uint32_t>(number), start, start + pageSize < size ? start + pageSize : size};
}

// The b-tree page header of a page, read when it is one.
struct BTreeHeader {
    uint8_t type = 0;
    uint32_t firstFreeblock = 0;
    uint32_t cellCount = 0;
    uint32_t contentStart = 0;  // 65,536 for a stored 0
    uint32_t fragmentedBytes = 0;
    uint32_t rightMostPointer = 0;  // interior pages only
    size_t headerSize = 0;          // 8 or 12
    size_t cellPointersStart = 0;   // file offset of the cell pointer array
};

// False when the page holds no b-tree header of a known type, or when the
// header runs past the page.
bool ReadBTreeHeader(const uint8_t* image, const PageRef& page, BTreeHeader& header);

// The file offset of cell `index` named by the pointer array, 0 when the
// pointer lies outside the page or names a place outside it.
size_t CellOffset(const uint8_t* image, const PageRef& page, const BTreeHeader& header, uint32_t index);

struct Freeblock {
    size_t offset;  // file offset of the freeblock's first byte
    uint32_t size;  // its size, the 4 header bytes included
};

enum class FreeblockChainEnd {
    kComplete,     // the chain ended with a next offset of 0
    kOutOfPage,    // an offset or a size reached outside the page
    kLoop,         // a freeblock named one at or before the end of the last one
    kTooLong,      // more freeblocks than the page could hold
};

struct FreeblockChain {
    std::vector<Freeblock> blocks;  // the ones walked before the chain ended
    FreeblockChainEnd end = FreeblockChainEnd::kComplete;
    size_t badOffset = 0;  // file offset where a broken chain went wrong
};

// Walks the freeblocks of a b-tree page from the header's first one. SQLite
// keeps them in ascending order, so a chain that goes back is a loop.
FreeblockChain WalkFreeblocks(const uint8_t* image, const PageRef& page, const BTreeHeader& header);

}  // namespace sqlite_page
