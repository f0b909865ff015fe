#include "carver/carve_deleted_rows.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>

#include "carver/candidate_parser.h"
#include "carver/mapped_file.h"
#include "carver/page_plan.h"
#include "carver/page_scanner.h"

namespace {

// Pages are given back in steps of this many bytes.
constexpr size_t kReleaseStep = size_t{32} << 20;

}  // namespace

int CarveImageWith(const uint8_t* image, size_t size, const CarveProfile& profile, const CarveRequest& request,
                   PageScanFunction scan, const CarvedRowsHandler& takeRows, size_t batchRows,
                   CarveDiagnostics* diagnostics, const ScannedBelow& scanned) {
    if (request.columnCount > kMaxCarveColumns) return kCarveBadColumnCount;
    CarveScanInput input;
    input.image = image;
    input.size = size;
    input.pageSize = sqlite_page::CarvePageSize(image, size);
    input.profile = &profile;
    input.columnCount = request.columnCount < 1 ? profile.defaultColumns : request.columnCount;
    if (input.columnCount > kMaxCarveColumns) return kCarveBadColumnCount;
    CarvedRowList rows;
    CandidateParser parser(input, rows);
    auto handOver = [&] {
        if (takeRows && parser.RowCount() > 0) takeRows(rows.data(), parser.RowCount());
        parser.RestartRows();
    };
    PageMap ownMap;
    const PageMap* pageMap = request.pageMap;
    if (request.freeSpaceOnly && !pageMap) {
        ownMap = MapPages(image, size, diagnostics);
        pageMap = &ownMap;
    }
    std::vector<FreeRegion> regions;
    // Rows are handed over between pages only: a row never spans two pages.
    size_t reportedBelow = 0;
    ForEachPlannedPage(
        image, size, request.rootPages,
        [&](const PageSpan& page) {
            if (page.number < request.firstPage || (request.endPage != 0 && page.number >= request.endPage)) return;
            if (scanned && page.start >= reportedBelow + kReleaseStep) {
                handOver();  // no row may look below the page once told so
                scanned(page.start);
                reportedBelow = page.start;
            }
            if (pageMap)
                ScanFreeSpace(parser, page, pageMap->UseOf(page.number), request.recoverFreeblocks, regions);
            else
                scan(parser, page);
            if (parser.RowCount() >= batchRows) handOver();
        },
        diagnostics);
    handOver();
    return kCarveDone;
}

int CarveImage(const uint8_t* image, size_t size, const CarveProfile& profile, const CarveRequest& request,
               const CarvedRowsHandler& takeRows, CarveDiagnostics* diagnostics) {
    return CarveImageWith(image, size, profile, request, ScanPage, takeRows, kCarveBatchRows, diagnostics);
}

namespace {

// The page map of a mapped file. The walk reads every b-tree page once, in
// tree order, and each fault maps the pages around the one read as well (up
// to 64 KiB of them, whatever the advice): every few thousand pages walked,
// the whole mapping goes back, so that a large store never counts whole
// against the process. A page still to walk is read again from the cache.
PageMap MapReleasing(MappedFile& file, CarveDiagnostics* diagnostics) {
    constexpr size_t kPagesBetweenReleases = 2048;
    file.Advise(MADV_RANDOM);  // no read-ahead
    size_t walked = 0;
    PageMap map = MapPages(file.data(), file.size(), diagnostics, [&](const sqlite_page::PageRef&) {
        if (++walked % kPagesBetweenReleases == 0) file.Release(0, file.size());
    });
    file.Release(0, file.size());
    file.Advise(MADV_SEQUENTIAL);
    return map;
}

}  // namespace

PageMap MapFilePages(const std::string& path, CarveDiagnostics* diagnostics) {
    MappedFile file;
    if (file.Open(path) != kCarveDone) return {};
    return MapReleasing(file, diagnostics);
}

int CarveDeletedRows(const std::string& path, const CarveProfile& profile, const CarveRequest& request,
                     const CarvedRowsHandler& takeRows, CarveDiagnostics* diagnostics) {
    if (request.columnCount > kMaxCarveColumns) return kCarveBadColumnCount;
    MappedFile file;
    const int status = file.Open(path);
    if (status != kCarveDone) return status;
    CarveRequest mapped = request;
    PageMap map;
    if (request.freeSpaceOnly && !request.pageMap) {
        map = MapReleasing(file, diagnostics);
        mapped.pageMap = &map;
    }
    return CarveImageWith(file.data(), file.size(), profile, mapped, ScanPage, takeRows, kCarveBatchRows,
                          diagnostics, [&file](size_t offset) { file.ReleaseBelow(offset); });
}
