// What each page of a database file holds, as the file's own structure
// tells it: the b-trees reached from the schema, the overflow pages of their
// cells, the free list, and the pages nothing reaches. With it a carve looks
// only where no live cell lies, and looks there once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "carver/carved_row.h"
#include "carver/page_format.h"

enum class PageUse : uint8_t {
    kUnreached,  // no b-tree, overflow chain or free list names it: all of it is free
    kBTree,      // a page of a live b-tree: free only between and beside its cells
    kOverflow,   // the rest of a live cell's payload
    kFreeTrunk,  // a free-list trunk: free past its list of leaves
    kFreeLeaf,   // a free-list leaf: all of it is free
};

struct PageMap {
    std::vector<PageUse> use;  // by page number - 1, for every page of the file
    // False when the schema could not be walked (a damaged first page): the
    // b-tree pages are then known by their headers alone.
    bool schemaRead = false;

    PageUse UseOf(uint32_t page) const {
        return page >= 1 && page <= use.size() ? use[page - 1] : PageUse::kUnreached;
    }
};

// Walks the free list and every b-tree the schema names. Pages past the
// database's own page count are left unreached. Damage met on the way (loops,
// pages named twice, pointers past the file) goes to `diagnostics`.
// `done`, when given, is told of each b-tree page once the walk is through
// with it: a mapped file may give such pages back at once.
PageMap MapPages(const uint8_t* image, size_t size, CarveDiagnostics* diagnostics = nullptr,
                 const std::function<void(const sqlite_page::PageRef& page)>& done = {});

// A stretch of a page that holds no live cell.
struct FreeRegion {
    size_t start = 0;  // file offsets
    size_t end = 0;
    bool freeblock = false;  // a freeblock: its first four bytes were overwritten
    bool tableLeaf = false;  // on a table leaf page: what was freed here were table cells
};

// The free stretches of `page`, in file order, appended to `regions`.
void FreeRegionsOf(const uint8_t* image, const sqlite_page::PageRef& page, PageUse use,
                   std::vector<FreeRegion>& regions);
