#include "carver/page_format.h"

namespace sqlite_page {

size_t HeaderPageSize(const uint8_t* image, size_t size) {
    if (size < kPageSizeOffset + 2) return 0;
    const uint32_t value = ReadBig16(image + kPageSizeOffset);
    if (value == 1) return kLargestPageSize;
    if (value < kSmallestPageSize || (value & (value - 1)) != 0) return 0;
    return value;
}

uint32_t HeaderField32(const uint8_t* image, size_t size, size_t offset) {
    if (size < offset + 4) return 0;
    return ReadBig32(image + offset);
}

bool ReadBTreeHeader(const uint8_t* image, const PageRef& page, BTreeHeader& header) {
    const size_t at = page.HeaderStart();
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
    header.cellPointersStart = at + header.headerSize;
    return true;
}

size_t CellOffset(const uint8_t* image, const PageRef& page, const BTreeHeader& header, uint32_t index) {
    const size_t slot = header.cellPointersStart + 2 * static_cast<size_t>(index);
    if (slot + 2 > page.end) return 0;
    const size_t cell = page.start + ReadBig16(image + slot);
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
        if (size < kFreeblockHeaderSize || next + size > pageLength) {
            chain.end = FreeblockChainEnd::kOutOfPage;
            chain.badOffset = at;
            return chain;
        }
        chain.blocks.push_back({at, size});
        lowest = next + size;
        next = ReadBig16(image + at);
    }
    return chain;
}

}  // namespace sqlite_page
