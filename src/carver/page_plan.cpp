#include "carver/page_plan.h"

#include <algorithm>

namespace {

constexpr uint32_t kMaxHeaderPageCount = 16777215;
constexpr uint8_t kInteriorTablePage = 5;
constexpr size_t kFileHeaderSize = 100;  // page 1 carries the file header first

uint32_t ReadBig(const uint8_t* p, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

// Adds the child pages an interior table page names, when it is one.
void AddChildren(const uint8_t* image, size_t size, size_t pageSize, uint32_t page, uint64_t pageCount,
                 std::vector<uint32_t>& pages) {
    size_t pageStart = static_cast<size_t>(page - 1) * pageSize;
    size_t pageEnd = std::min(pageStart + pageSize, size);
    size_t header = pageStart + (page == 1 ? kFileHeaderSize : 0);
    if (header + 12 > pageEnd || image[header] != kInteriorTablePage) return;
    auto add = [&](uint32_t child) {
        if (child != 0 && child <= pageCount) pages.push_back(child);
    };
    uint32_t cells = ReadBig(image + header + 3, 2);
    for (uint32_t i = 0; i < cells; ++i) {
        size_t slot = header + 12 + 2 * static_cast<size_t>(i);
        if (slot + 2 > pageEnd) break;
        size_t cell = pageStart + ReadBig(image + slot, 2);
        if (cell + 4 > pageEnd) continue;
        add(ReadBig(image + cell, 4));
    }
    add(ReadBig(image + header + 8, 4));
}

}  // namespace

size_t HeaderPageSize(const uint8_t* image, size_t size) {
    if (size < 18) return 0;
    uint32_t value = ReadBig(image + 16, 2);
    if (value == 1) return 65536;
    if (value < 512 || (value & (value - 1)) != 0) return 0;
    return value;
}

void ForEachPlannedPage(const uint8_t* image, size_t size, const std::vector<uint32_t>& rootPages,
                        const std::function<void(const PageSpan&)>& visit) {
    size_t pageSize = HeaderPageSize(image, size);
    if (pageSize == 0 || size < 32 || ReadBig(image + 28, 4) > kMaxHeaderPageCount) return;
    // The file's own length decides how many pages there are: the header's
    // count can be stale, and a cut-off last page still holds records.
    uint64_t pageCount = (size + pageSize - 1) / pageSize;
    auto spanOf = [&](uint64_t page) {
        size_t start = static_cast<size_t>(page - 1) * pageSize;
        return PageSpan{start, std::min(start + pageSize, size)};
    };
    if (rootPages.empty()) {
        for (uint64_t page = 1; page <= pageCount; ++page) visit(spanOf(page));
        return;
    }
    std::vector<uint32_t> pages;
    for (uint32_t page : rootPages) {
        if (page == 0 || page > pageCount) continue;
        pages.push_back(page);
        AddChildren(image, size, pageSize, page, pageCount, pages);
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    for (uint32_t page : pages) visit(spanOf(page));
}
