/*
 * Reads the parts of a SQLite image that a carve needs before it can walk pages: the page size
 * from the header or, failing that, from what the pages look like; the usable size and page count;
 * varints and how much payload stays on a page; and a b-tree page header with its cell pointers
 * and freeblock chain. Each function takes the image and its length, or a PageRef already cut to
 * the image, and returns 0, false or a shortened result instead of reading past it, so damaged
 * files can be fed in. ReadBTreeHeader fills the BTreeHeader that CellOffset and WalkFreeblocks
 * then rely on.
 */
#include "carver/page_format.h"

#include <algorithm>

namespace sqlite_page {

size_t HeaderPageSize(const uint8_t* image, size_t size) {
    if (size < kPageSizeOffset + 2) return 0;
    const uint32_t value = ReadBig16(image + kPageSizeOffset);
    if (value == 1) return kLargestPageSize;
    // (value & (value - 1)) is 0 only for powers of two: 4096 passes, while 3000 (0xBB8 & 0xBB7 =
    // 0xBB0) does not.
    if (value < kSmallestPageSize || (value & (value - 1)) != 0) return 0;
    return value;
}

size_t GuessPageSize(const uint8_t* image, size_t size) {
    // Pages looked at per size: enough to tell, few enough to stay quick.
    constexpr size_t kSample = 256;
    // The smallest size at which most pages start with a plausible b-tree
    // header (cell pointers that fit before the content): at half of it only
    // every other place is a page start, at twice it every place still is.
    for (size_t pageSize = kSmallestPageSize; pageSize <= kLargestPageSize; pageSize *= 2) {
        size_t hits = 0;
        size_t looked = 0;
        // Sampling starts at the second page, so page 1, whose b-tree header sits past the file
        // header, plays no part; at 4096 the starts are 4096, 8192 and so on, up to 256 of them.
        for (size_t start = pageSize; start + kLeafHeaderSize <= size && looked < kSample; start += pageSize) {
            ++looked;
            const PageRef page = PageAt(start / pageSize + 1, pageSize, size);
            BTreeHeader header;
            // A hit needs both a known page type and a pointer array ending no later than the
            // content start (capped at the page size), so a stray type byte alone does not count.
            if (ReadBTreeHeader(image, page, header) &&
                header.cellPointersStart + 2 * size_t{header.cellCount} <=
                    page.start + std::min<size_t>(header.contentStart, pageSize))
                ++hits;
        }
        // At least two samples and a strict majority are needed: 3 hits of 5 pass, 2 of 4 do not.
        // Sizes are tried smallest first, so the first to pass wins.
        if (looked >= 2 && hits * 2 > looked) return pageSize;
    }
    return 0;
}

uint32_t HeaderField32(const uint8_t* image, size_t size, size_t offset) {
    if (size < offset + 4) return 0;
    return ReadBig32(image + offset);
}

size_t UsablePageSize(const uint8_t* image, size_t size, size_t pageSize) {
    // The reserved-bytes field is read only when the image reaches it. At 4096 with 16 reserved
    // the result is 4080; at 512 with 40 reserved it stays 512.
    const size_t reserved = size > kReservedBytesOffset ? image[kReservedBytesOffset] : 0;
    // SQLite refuses usable sizes below 480; treat such a header as reserving nothing.
    return pageSize > reserved + 480 ? pageSize - reserved : pageSize;
}

uint64_t DatabasePageCount(const uint8_t* image, size_t size, size_t pageSize) {
    // Rounds up so a partial last page still counts: 10,000 bytes at 4096 gives 3 pages.
    const uint64_t filePages = pageSize == 0 ? 0 : (size + pageSize - 1) / pageSize;
    const uint32_t count = HeaderField32(image, size, kPageCountOffset);
    const bool trusted = count != 0 && HeaderField32(image, size, kChangeCounterOffset) ==
                                           HeaderField32(image, size, kVersionValidForOffset);
    // The header's count wins only when it is trusted and smaller than the file's count; otherwise
    // the file's own count stands.
    return trusted && count < filePages ? count : filePages;
}

// Each of the first eight bytes adds its low 7 bits, a set high bit meaning another byte follows;
// the ninth adds all 8 bits, for 8 * 7 + 8 = 64. For example 0x81 0x00 gives (1 << 7) | 0 = 128,
// length 2.
size_t ReadVarint(const uint8_t* p, const uint8_t* end, uint64_t& value) {
    uint64_t result = 0;
    for (size_t n = 0; n < 9; ++n) {
        // Returns 0 before reading past `end`, leaving `value` as it was.
        if (p + n >= end) return 0;
        if (n == 8) {
            value = (result << 8) | p[n];
            return 9;
        }
        result = (result << 7) | (p[n] & 0x7Fu);
        if (!(p[n] & 0x80u)) {
            value = result;
            return n + 1;
        }
    }
    return 0;
}

size_t VarintLength(uint64_t value) {
    // Values over 56 bits need the 9-byte form; below that each byte carries 7 bits, so 127 takes
    // 1 byte and 128 takes 2.
    if (value > (uint64_t{1} << 56) - 1) return 9;
    size_t length = 1;
    while (value >>= 7) ++length;
    return length;
}

uint64_t LocalPayload(uint64_t payload, size_t usable, bool tableLeaf) {
    // `most` is the largest payload kept whole. At usable 4096 a table leaf keeps up to 4061 bytes
    // and an index cell up to 4084 * 64 / 255 - 23 = 1002.
    const uint64_t most = tableLeaf ? usable - 35 : (usable - 12) * 64 / 255 - 23;
    if (payload <= most) return payload;
    const uint64_t least = (usable - 12) * 32 / 255 - 23;
    // Overflow pages hold usable - 4 bytes each, and the remainder stays local. At usable 4096, a
    // 10,000-byte table payload gives least = 4084 * 32 / 255 - 23 = 489 and kept = 489 + 9511 %
    // 4092 = 1816.
    const uint64_t kept = least + (payload - least) % (usable - 4);
    return kept <= most ? kept : least;
}

bool ReadBTreeHeader(const uint8_t* image, const PageRef& page, BTreeHeader& header) {
    const size_t at = page.HeaderStart();
    // The 8-byte leaf size is checked first so the type byte can be read; the full 12 bytes are
    // checked once the type says interior.
    if (at + kLeafHeaderSize > page.end) return false;
    const uint8_t* p = image + at;
    if (!IsBTreePageType(p[0])) return false;
    header.type = p[0];
    header.headerSize = IsInteriorPageType(p[0]) ? kInteriorHeaderSize : kLeafHeaderSize;
    if (at + header.headerSize > page.end) return false;
    header.firstFreeblock = ReadBig16(p + kFirstFreeblockOffset);
    header.cellCount = ReadBig16(p + kCellCountOffset);
    const uint32_t content = ReadBig16(p + kContentStartOffset);
    header.contentStart = content == 0 ? kLargestPageSize : content;
    header.fragmentedBytes = p[kFragmentedBytesOffset];
    header.rightMostPointer = IsInteriorPageType(p[0]) ? ReadBig32(p + kRightMostPointerOffset) : 0;
    // A file offset, not one from the page start, as CellOffset and WalkFreeblocks expect.
    header.cellPointersStart = at + header.headerSize;
    return true;
}

size_t CellOffset(const uint8_t* image, const PageRef& page, const BTreeHeader& header, uint32_t index) {
    const size_t slot = header.cellPointersStart + 2 * static_cast<size_t>(index);
    if (slot + 2 > page.end) return 0;
    const size_t cell = page.start + ReadBig16(image + slot);
    // The stored pointer is page-relative. A cell at or past the page end, or inside the header or
    // pointer array, gives 0, which cannot be a real cell because cellPointersStart lies past the
    // page's first byte.
    return cell < page.end && cell >= header.cellPointersStart ? cell : 0;
}

FreeblockChain WalkFreeblocks(const uint8_t* image, const PageRef& page, const BTreeHeader& header) {
    FreeblockChain chain;
    const size_t pageLength = page.end - page.start;
    // Each freeblock takes at least 4 bytes, so no page holds more than this.
    const size_t most = pageLength / kFreeblockHeaderSize;
    size_t next = header.firstFreeblock;
    size_t lowest = header.cellPointersStart - page.start;  // a freeblock lies past the header
    while (next != 0) {
        const size_t at = page.start + next;
        if (next < lowest) {
            // Before the header ends, or back into (or before) the last freeblock.
            chain.end = chain.blocks.empty() ? FreeblockChainEnd::kOutOfPage : FreeblockChainEnd::kLoop;
            chain.badOffset = at;
            return chain;
        }
        // The 4-byte freeblock header must fit before its size is read from it.
        if (next + kFreeblockHeaderSize > pageLength) {
            chain.end = FreeblockChainEnd::kOutOfPage;
            chain.badOffset = at;
            return chain;
        }
        if (chain.blocks.size() >= most) {  // cannot happen while offsets rise; kept as a last guard
            chain.end = FreeblockChainEnd::kTooLong;
            chain.badOffset = at;
            return chain;
        }
        const uint32_t size = ReadBig16(image + at + 2);
        // A size under 4 could not hold its own header, and one running past the page would reach
        // into the next page.
        if (size < kFreeblockHeaderSize || next + size > pageLength) {
            chain.end = FreeblockChainEnd::kOutOfPage;
            chain.badOffset = at;
            return chain;
        }
        chain.blocks.push_back({at, size});
        // The next freeblock may start no earlier than this one's end: after a block at 200 of
        // size 20, a next offset of 210 ends the walk as a loop, which is also what stops a cyclic
        // chain.
        lowest = next + size;
        next = ReadBig16(image + at);
    }
    return chain;
}

}  // namespace sqlite_page
