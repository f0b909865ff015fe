/*
 * Decides what each page of a SQLite image is used for by walking it as the database links it, so
 * a carve knows which pages hold live data. MapPages walks the schema tree on page 1, collecting
 * each schema row's root page, walks the tree under every root, and then the free-list. A
 * PageWalker records each page's use in the shared PageMap and reports to the diagnostics anything
 * that names a page out of range, names page 1 as free, or names a page already claimed. Pages no
 * walk reaches stay kUnreached. FreeRegionsOf then turns one page and its use into the byte ranges
 * where deleted cells may lie.
 */
#include "carver/page_map.h"

#include <algorithm>
#include <string>

namespace {

using namespace sqlite_page;

// The schema table's columns: type, name, tbl_name, rootpage, sql.
constexpr int kRootPageColumn = 3;

// Claim is the one place a page's use is set, so a page named twice is walked once, and loops in
// child, overflow or trunk chains end at the repeated page.
class PageWalker {
public:
    // usable_ and pages_ are worked out once from the header. done_ is held by reference, so the
    // callable passed in must outlive the walker.
    PageWalker(const uint8_t* image, size_t size, size_t pageSize, PageMap& map, CarveDiagnostics* diagnostics,
               const std::function<void(const PageRef& page)>& done)
        : done_(done),
          image_(image),
          size_(size),
          pageSize_(pageSize),
          usable_(UsablePageSize(image, size, pageSize)),
          pages_(DatabasePageCount(image, size, pageSize)),
          map_(map),
          diagnostics_(diagnostics) {}

    // Walks the b-tree rooted at `root`; the roots named by the schema's
    // rows go to `schemaRoots` when given.
    void WalkTree(uint32_t root, size_t namedAt, std::vector<uint32_t>* schemaRoots) {
        // The root is claimed before the loop and each child before it is pushed, so a page enters
        // `pending` at most once.
        if (!Claim(root, PageUse::kBTree, namedAt)) return;
        // An explicit stack keeps tree depth from growing the call stack.
        std::vector<uint32_t> pending{root};
        while (!pending.empty()) {
            const uint32_t number = pending.back();
            pending.pop_back();
            const PageRef page = PageAt(number);
            BTreeHeader header;
            if (!ReadBTreeHeader(image_, page, header)) {
                Report(number, page.HeaderStart(), "page " + std::to_string(number) + " is named by a b-tree but is none");
                map_.use[number - 1] = PageUse::kUnreached;  // scanned whole, as nothing readable is live there
                continue;
            }
            for (uint32_t i = 0; i < header.cellCount; ++i) {
                const size_t cell = CellOffset(image_, page, header, i);
                // A 0 from CellOffset marks a pointer outside the page; that cell is skipped and
                // the rest are still walked.
                if (cell != 0) WalkCell(page, header, cell, pending, schemaRoots);
            }
            // The right-most child is claimed with the header's pointer field as the place it was
            // named, for diagnostics.
            if (IsInteriorPageType(header.type) &&
                Claim(header.rightMostPointer, PageUse::kBTree, page.HeaderStart() + kRightMostPointerOffset))
                pending.push_back(header.rightMostPointer);
            if (done_) done_(page);
        }
    }

    void WalkFreeList() {
        uint32_t trunk = HeaderField32(image_, size_, kFirstTrunkOffset);
        size_t namedAt = kFirstTrunkOffset;
        // A trunk out of range or already claimed ends the chain, which is what stops a free-list
        // that loops.
        while (trunk != 0 && Claim(trunk, PageUse::kFreeTrunk, namedAt)) {
            const PageRef page = PageAt(trunk);
            if (page.start + kTrunkLeavesOffset > page.end) break;
            // Leaf numbers take 4 bytes each after the 8-byte trunk header: a 4096-byte page holds
            // at most (4096 - 8) / 4 = 1022.
            const size_t most = (page.end - page.start - kTrunkLeavesOffset) / 4;
            size_t leaves = ReadBig32(image_ + page.start + kTrunkLeafCountOffset);
            if (leaves > most) {
                Report(trunk, page.start + kTrunkLeafCountOffset,
                       "free-list trunk names " + std::to_string(leaves) + " leaves, more than a page holds");
                leaves = most;
            }
            for (size_t i = 0; i < leaves; ++i) {
                const size_t at = page.start + kTrunkLeavesOffset + 4 * i;
                // Leaves are claimed but not followed; a bad one is only reported.
                Claim(ReadBig32(image_ + at), PageUse::kFreeLeaf, at);
            }
            // The next trunk is named by this trunk's first 4 bytes, so its diagnostics point
            // there.
            namedAt = page.start;
            trunk = ReadBig32(image_ + page.start);
        }
    }

    uint64_t pages() const { return pages_; }

private:
    PageRef PageAt(uint64_t number) const { return sqlite_page::PageAt(number, pageSize_, size_); }

    void Report(uint32_t page, size_t offset, std::string what) {
        if (diagnostics_) diagnostics_->push_back({page, static_cast<uint64_t>(offset), std::move(what)});
    }

    // Marks `page` as used so; false (with a diagnostic) when it is not in
    // the database or something claimed it before.
    bool Claim(uint32_t page, PageUse use, size_t namedAt) {
        // The diagnostic goes under the page holding the naming field, namedAt / pageSize_ + 1: an
        // offset of 5000 at 4096 is on page 2.
        if (page == 0 || page > pages_) {
            Report(static_cast<uint32_t>(namedAt / pageSize_ + 1), namedAt,
                   "names page " + std::to_string(page) + " beyond the database's " + std::to_string(pages_) + " pages");
            return false;
        }
        if (page == 1 && use != PageUse::kBTree) {
            Report(static_cast<uint32_t>(namedAt / pageSize_ + 1), namedAt, "names the first page as free");
            return false;
        }
        PageUse& slot = map_.use[page - 1];
        // Only an unreached page may be claimed, so the first walk to name a page decides its use.
        if (slot != PageUse::kUnreached) {
            Report(static_cast<uint32_t>(namedAt / pageSize_ + 1), namedAt,
                   "names page " + std::to_string(page) + " a second time");
            return false;
        }
        slot = use;
        return true;
    }

    void WalkCell(const PageRef& page, const BTreeHeader& header, size_t cell, std::vector<uint32_t>& pending,
                  std::vector<uint32_t>* schemaRoots) {
        const uint8_t* end = image_ + page.end;
        const uint8_t* p = image_ + cell;
        // Interior cells start with a 4-byte child page number; interior table cells hold only
        // that and a row id, while interior index cells go on to a payload like a leaf's.
        if (IsInteriorPageType(header.type)) {
            if (p + 4 > end) return;
            const uint32_t child = ReadBig32(p);
            if (Claim(child, PageUse::kBTree, cell)) pending.push_back(child);
            if (header.type == kInteriorTablePage) return;  // a row id follows, no payload
            p += 4;
        }
        uint64_t payload = 0;
        size_t n = ReadVarint(p, end, payload);
        if (n == 0) return;
        p += n;
        const bool tableLeaf = header.type == kLeafTablePage;
        if (tableLeaf) {
            uint64_t rowId = 0;
            n = ReadVarint(p, end, rowId);
            if (n == 0) return;
            p += n;
        }
        const uint64_t local = LocalPayload(payload, usable_, tableLeaf);
        // Schema roots are read only from the record's local part, cut at the page end.
        if (schemaRoots && tableLeaf) ReadRootPage(p, std::min<uint64_t>(local, static_cast<uint64_t>(end - p)), *schemaRoots);
        // A payload kept whole has no overflow; otherwise the 4-byte first overflow page number
        // follows the local part and must lie inside the page. At usable 4096 a 10,000-byte
        // payload keeps 1816 bytes here and sends 8184 on.
        if (local >= payload || local + 4 > static_cast<uint64_t>(end - p)) return;
        WalkOverflow(ReadBig32(p + local), payload - local, static_cast<size_t>(p + local - image_));
    }

    void WalkOverflow(uint32_t first, uint64_t remaining, size_t namedAt) {
        uint32_t page = first;
        // Each overflow page carries a 4-byte next number and usable - 4 payload bytes, so 8184
        // bytes at usable 4096 take exactly two pages; the walk stops once the payload is used up,
        // leaving a trailing next number unclaimed.
        while (remaining > 0 && Claim(page, PageUse::kOverflow, namedAt)) {
            const PageRef ref = PageAt(page);
            if (ref.start + 4 > ref.end) return;
            remaining -= std::min<uint64_t>(remaining, usable_ - 4);
            namedAt = ref.start;
            page = ReadBig32(image_ + ref.start);
        }
    }

    // The root page of one schema row, from the local part of its record.
    void ReadRootPage(const uint8_t* record, uint64_t length, std::vector<uint32_t>& roots) const {
        // The record header starts with its own length, then one serial type per column; values
        // follow in column order, so the root page value lies past the lengths of the first three
        // values.
        const uint8_t* end = record + length;
        uint64_t headerSize = 0;
        size_t n = ReadVarint(record, end, headerSize);
        if (n == 0 || headerSize > length) return;
        const uint8_t* type = record + n;
        uint64_t offset = 0;
        for (int column = 0; column <= kRootPageColumn; ++column) {
            uint64_t serial = 0;
            n = ReadVarint(type, record + headerSize, serial);
            if (n == 0) return;
            type += n;
            const uint64_t bytes = SerialTypeLength(serial);
            if (column < kRootPageColumn) {
                offset += bytes;
                continue;
            }
            // Only serial types 1 to 4, big-endian integers of 1 to 4 bytes, can carry a page
            // number here: type 2 with bytes 0x00 0x05 gives root 5.
            if (serial < 1 || serial > 4 || headerSize + offset + bytes > length) return;
            const uint8_t* value = record + headerSize + offset;
            uint32_t root = 0;
            for (uint64_t i = 0; i < bytes; ++i) root = (root << 8) | value[i];
            if (root != 0) roots.push_back(root);  // views and triggers have none
        }
    }

    const std::function<void(const PageRef& page)>& done_;
    const uint8_t* image_;
    size_t size_;
    size_t pageSize_;
    size_t usable_;
    uint64_t pages_;
    PageMap& map_;
    CarveDiagnostics* diagnostics_;
};

}  // namespace

PageMap MapPages(const uint8_t* image, size_t size, CarveDiagnostics* diagnostics,
                 const std::function<void(const PageRef& page)>& done) {
    PageMap map;
    // Only the header's page size is used: without it the map stays empty.
    const size_t pageSize = HeaderPageSize(image, size);
    if (pageSize == 0) return map;
    const uint64_t filePages = (size + pageSize - 1) / pageSize;
    // More pages than SQLite writes also leaves the map empty.
    if (filePages > kMaxPageCount) return map;
    map.use.assign(static_cast<size_t>(filePages), PageUse::kUnreached);
    PageWalker walker(image, size, pageSize, map, diagnostics, done);
    std::vector<uint32_t> roots;
    walker.WalkTree(1, 0, &roots);
    // WalkTree resets page 1 to kUnreached when no b-tree header reads there, so this is true only
    // when the schema page itself was readable.
    map.schemaRead = map.use[0] == PageUse::kBTree;
    // Roots out of range or already claimed are refused by Claim, each with its own diagnostic.
    for (uint32_t root : roots) walker.WalkTree(root, 0, nullptr);
    // Walked last, so a page also named by a tree stays a b-tree and the free-list's claim is the
    // one reported.
    walker.WalkFreeList();
    if (!map.schemaRead) {
        // Without the schema, a page that looks like a b-tree page is taken
        // for a live one: its cells may be all that is left of the data.
        for (uint64_t number = 1; number <= walker.pages(); ++number) {
            PageUse& use = map.use[number - 1];
            const PageRef page = sqlite_page::PageAt(number, pageSize, size);
            BTreeHeader header;
            if (use == PageUse::kUnreached && ReadBTreeHeader(image, page, header)) use = PageUse::kBTree;
        }
    }
    return map;
}

void FreeRegionsOf(const uint8_t* image, const PageRef& page, PageUse use, std::vector<FreeRegion>& regions) {
    // Overflow pages hold no cells, so they give no region.
    if (use == PageUse::kOverflow) return;
    if (use == PageUse::kFreeTrunk) {
        if (page.start + kTrunkLeavesOffset > page.end) return;
        const size_t most = (page.end - page.start - kTrunkLeavesOffset) / 4;
        const size_t leaves = std::min<size_t>(ReadBig32(image + page.start + kTrunkLeafCountOffset), most);
        const size_t from = page.start + kTrunkLeavesOffset + 4 * leaves;
        // On a trunk, bytes past the listed leaf numbers are free: with 3 leaves the region starts
        // 8 + 12 = 20 bytes into the page.
        if (from < page.end) regions.push_back({from, page.end, false, false});
        return;
    }
    BTreeHeader header;
    if (!ReadBTreeHeader(image, page, header)) {
        // A page with no readable b-tree header is handed over whole from where its header would
        // start.
        regions.push_back({page.HeaderStart(), page.end, false, false});
        return;
    }
    const FreeblockChain chain = WalkFreeblocks(image, page, header);
    const bool cells = header.type == kLeafTablePage;
    if (use == PageUse::kBTree) {
        // Between the cell pointers and the cells: cells freed from the top
        // of the content area lie there whole.
        const size_t gapStart = std::min(header.cellPointersStart + 2 * size_t{header.cellCount}, page.end);
        const size_t contentStart = std::min(page.start + header.contentStart, page.end);
        if (gapStart < contentStart) regions.push_back({gapStart, contentStart, false, cells});
        // Only freeblocks inside the content area are kept; the cells around them are live.
        for (const Freeblock& block : chain.blocks)
            if (block.offset >= contentStart) regions.push_back({block.offset, block.offset + block.size, true, cells});
        return;
    }
    // A page no live b-tree holds: every cell on it is a deleted one. Its
    // freeblocks are rebuilt as such, the rest is read as it lies.
    size_t from = header.cellPointersStart;
    // The regions alternate between stretches read as they lie and the freeblocks themselves,
    // together covering the page from its cell pointers to its end.
    for (const Freeblock& block : chain.blocks) {
        if (block.offset > from) regions.push_back({from, block.offset, false, cells});
        regions.push_back({block.offset, block.offset + block.size, true, cells});
        from = block.offset + block.size;
    }
    if (from < page.end) regions.push_back({from, page.end, false, cells});
}
