// Walks one page of a file image and offers candidate records to a
// CandidateParser. Pages are scanned from 14 bytes into the page up to 10
// bytes before its end; anchored profiles look at a window of bytes at each
// position, and an emitted row moves the scan past the row's fixed-size data.
#pragma once

#include <functional>

#include "carver/candidate_parser.h"
#include "carver/carve_deleted_rows.h"
#include "carver/page_map.h"
#include "carver/page_plan.h"

using PageScanFunction = void (*)(CandidateParser&, const PageSpan&);

// The scan the product uses: jumps straight to the next anchor byte and
// parses each anchor once while nothing changes, yet emits exactly the rows,
// in the same order, that a byte-by-byte walk of every window would.
void ScanPage(CandidateParser& parser, const PageSpan& page);

// The scan of a free-space carve: only the stretches of the page that hold
// no live cell (see FreeRegionsOf), each row wholly inside one; a table
// page's freeblocks are first read back as the cells they were.
// `regions` is scratch space kept between pages.
void ScanFreeSpace(CandidateParser& parser, const PageSpan& page, PageUse use, bool recoverFreeblocks,
                   std::vector<FreeRegion>& regions);

// Told, between batches, that no row still refers to the image below
// `offset`: a mapped file may give those pages back.
using ScannedBelow = std::function<void(size_t offset)>;

// CarveImage with another page scan (the tests compare scans with it).
int CarveImageWith(const uint8_t* image, size_t size, const CarveProfile& profile, const CarveRequest& request,
                   PageScanFunction scan, const CarvedRowsHandler& takeRows, size_t batchRows = kCarveBatchRows,
                   CarveDiagnostics* diagnostics = nullptr, const ScannedBelow& scanned = {});
