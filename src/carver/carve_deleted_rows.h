// The deleted-record carver: scans the raw pages of one SQLite file for
// records that fit a table's profile and decodes them, live or freed alike;
// extractors drop the duplicates of live rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "carver/carve_profile.h"
#include "carver/carved_row.h"
#include "carver/page_map.h"

enum CarveStatus : int {
    kCarveDone = 0,
    kCarveUnknownSchema = -2,  // no profile for the asked table shape
    kCarveNoFile = -3,         // missing or empty file
    kCarveCannotOpen = -4,     // the file does not open or read
    kCarveNoMemory = -5,       // no memory for the file image
    kCarveBadColumnCount = -6, // more columns than a SQLite table can have
};

// SQLite's default column limit; no app table comes near it.
constexpr int kMaxCarveColumns = 2000;

struct CarveRequest {
    int columnCount = 0;  // below 1: the profile's default
    // Empty scans every page; otherwise the listed pages (numbered from 1)
    // and, for an interior table page among them, its children one level down.
    std::vector<uint32_t> rootPages;
    // Of those, only pages numbered from firstPage up to endPage (0: to the
    // last) are scanned: parts of one file can be carved on several
    // processors and their rows put together in page order.
    uint32_t firstPage = 1;
    uint32_t endPage = 0;
    // Only where no live cell lies: the free stretches of b-tree pages, the
    // free list and the pages nothing reaches, each once; the freed cells of
    // table pages are rebuilt from their freeblocks. Otherwise every byte of
    // the scanned pages, live cells included.
    bool freeSpaceOnly = false;
    bool recoverFreeblocks = true;  // with freeSpaceOnly
    // The file's page map when the caller has it (several parts of one
    // file share one); made by the carve otherwise.
    const PageMap* pageMap = nullptr;
};

// Takes the rows found since the last call: `count` rows from `rows`, valid
// only during the call (their storage is reused for the next batch, and their
// texts and blobs point into the file image: CarvedRow::Keep() copies them).
using CarvedRowsHandler = std::function<void(const CarvedRow* rows, size_t count)>;
// Rows a handler receives at a time, at least (but the rows of the last
// page). Small enough that a batch of rows stays in the processor caches
// while it is written, read and written again.
constexpr size_t kCarveBatchRows = 256;

// Scans the file at `path` (mapped read-only) and hands the rows over in
// batches, in the carver's order, whenever kCarveBatchRows have been found by
// the end of a page, and the rest at the end: a store of millions of records
// never holds them all at once. What is wrong in the file goes to
// `diagnostics` when given.
int CarveDeletedRows(const std::string& path, const CarveProfile& profile, const CarveRequest& request,
                     const CarvedRowsHandler& takeRows, CarveDiagnostics* diagnostics = nullptr);

// The page map of the file at `path` (empty when it does not open).
PageMap MapFilePages(const std::string& path, CarveDiagnostics* diagnostics = nullptr);

// The same scan over a file image already in memory. Never reads outside
// [image, image + size). Returns kCarveDone or kCarveBadColumnCount.
int CarveImage(const uint8_t* image, size_t size, const CarveProfile& profile, const CarveRequest& request,
               const CarvedRowsHandler& takeRows, CarveDiagnostics* diagnostics = nullptr);
