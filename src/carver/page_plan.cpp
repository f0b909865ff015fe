#include "carver/page_plan.h"

#include <algorithm>
#include <string>

namespace {

using namespace sqlite_page;

constexpr uint32_t kMaxHeaderPageCount = 16777215;

void Report(CarveDiagnostics* diagnostics, uint32_t page, size_t offset, std::string what) {
    if (diagnostics) diagnostics->push_back({page, static_cast<uint64_t>(offset), std::move(what)});
}

// Calls `child` with each page an interior table page names and the file
// offset of the pointer; false when the page is no interior table page.
template <typename Child>
bool ForEachChild(const uint8_t* image, const PageRef& page, const BTreeHeader& header, Child child) {
    if (header.type != kInteriorTablePage) return false;
    for (uint32_t i = 0; i < header.cellCount; ++i) {
        const size_t slot = header.cellPointersStart + 2 * static_cast<size_t>(i);
        if (slot + 2 > page.end) break;
        const size_t cell = page.start + ReadBig16(image + slot);
        if (cell + 4 > page.end) continue;
        child(ReadBig32(image + cell), cell);
    }
    child(header.rightMostPointer, page.HeaderStart() + kRightMostPointerOffset);
    return true;
}

const char* ChainProblem(FreeblockChainEnd end) {
    switch (end) {
    case FreeblockChainEnd::kOutOfPage: return "freeblock chain leaves the page";
    case FreeblockChainEnd::kLoop: return "freeblock chain goes back on itself";
    case FreeblockChainEnd::kTooLong: return "freeblock chain longer than the page";
    default: return "";
    }
}

// Looks at the structure of a page about to be scanned.
void CheckPage(const uint8_t* image, const PageRef& page, uint64_t pageCount, CarveDiagnostics* diagnostics) {
    BTreeHeader header;
    if (!diagnostics || !ReadBTreeHeader(image, page, header)) return;
    ForEachChild(image, page, header, [&](uint32_t child, size_t at) {
        if (child == 0 || child > pageCount)
            Report(diagnostics, page.number, at, "interior page names child page " + std::to_string(child) +
                                                     " beyond the file's " + std::to_string(pageCount) + " pages");
    });
    const FreeblockChain chain = WalkFreeblocks(image, page, header);
    if (chain.end != FreeblockChainEnd::kComplete) Report(diagnostics, page.number, chain.badOffset, ChainProblem(chain.end));
}

}  // namespace

void ForEachPlannedPage(const uint8_t* image, size_t size, const std::vector<uint32_t>& rootPages,
                        const std::function<void(const PageSpan&)>& visit, CarveDiagnostics* diagnostics) {
    if (size < kPageSizeOffset + 2) {
        Report(diagnostics, 0, 0, "file shorter than a database header");
        return;
    }
    // A damaged header still leaves its pages: their size is read off them.
    const size_t pageSize = CarvePageSize(image, size);
    if (HeaderPageSize(image, size) == 0)
        Report(diagnostics, 1, kPageSizeOffset,
               "page size " + std::to_string(ReadBig16(image + kPageSizeOffset)) + " is not a SQLite page size" +
                   (pageSize != 0 ? "; the pages look like pages of " + std::to_string(pageSize) : ""));
    if (pageSize == 0) return;
    if (size < kPageCountOffset + 4) {
        Report(diagnostics, 0, 0, "file shorter than a database header");
        return;
    }
    const uint32_t headerPages = ReadBig32(image + kPageCountOffset);
    if (headerPages > kMaxHeaderPageCount) {
        Report(diagnostics, 1, kPageCountOffset, "page count " + std::to_string(headerPages) + " is above SQLite's limit");
        return;
    }
    // The file's own length decides how many pages there are: the header's
    // count can be stale, and a cut-off last page still holds records.
    const uint64_t pageCount = (size + pageSize - 1) / pageSize;
    if (size % pageSize != 0)
        Report(diagnostics, static_cast<uint32_t>(pageCount), (pageCount - 1) * pageSize,
               "page size " + std::to_string(pageSize) + " does not divide the file's " + std::to_string(size) +
                   " bytes: the last page is cut");
    auto scan = [&](uint64_t number) {
        const PageRef page = PageAt(number, pageSize, size);
        CheckPage(image, page, pageCount, diagnostics);
        visit(page);
    };
    if (rootPages.empty()) {
        for (uint64_t page = 1; page <= pageCount; ++page) scan(page);
        return;
    }
    std::vector<uint32_t> pages;
    for (uint32_t page : rootPages) {
        if (page == 0 || page > pageCount) {
            Report(diagnostics, 0, 0, "listed page " + std::to_string(page) + " is not in the file");
            continue;
        }
        pages.push_back(page);
        const PageRef ref = PageAt(page, pageSize, size);
        BTreeHeader header;
        if (!ReadBTreeHeader(image, ref, header)) continue;
        ForEachChild(image, ref, header, [&](uint32_t child, size_t) {
            if (child != 0 && child <= pageCount) pages.push_back(child);
        });
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    for (uint32_t page : pages) scan(page);
}
