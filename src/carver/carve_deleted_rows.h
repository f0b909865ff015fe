// The deleted-record carver: scans the raw pages of one SQLite file for
// records that fit the shape of one known app table ("schema") and decodes
// them, live or freed alike; extractors drop the duplicates of live rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "carver/carved_row.h"

enum CarveStatus : int {
    kCarveDone = 0,
    kCarveUnknownSchema = -2,  // a schema number outside the carver's table
    kCarveNoFile = -3,         // missing or empty file
    kCarveCannotOpen = -4,     // the file does not open or read
    kCarveNoMemory = -5,       // no memory for the file image
    kCarveBadColumnCount = -6, // more columns than a SQLite table can have
};

// SQLite's default column limit; no app table comes near it.
constexpr int kMaxCarveColumns = 2000;

// Scans `path` for records of `schema` with `columnCount` columns (below 1:
// the schema's default) and appends them to SharedCarvedRows().
// rootPages: empty scans every page; otherwise the listed pages (numbered
// from 1) and, for an interior table page among them, its children one level
// down. Not re-entrant: one caller at a time.
int CarveDeletedRows(const std::vector<uint32_t>& rootPages, int schema, const std::string& path,
                     int columnCount);

// Takes the rows found since the last call: `count` rows from `rows`, valid
// only during the call (their storage is reused for the next batch).
using CarvedRowsHandler = std::function<void(const CarvedRow* rows, size_t count)>;
// Rows a handler receives at a time, at least (but the rows of the last
// page). Small enough that a batch of rows stays in the processor caches
// while it is written, read and written again.
constexpr size_t kCarveBatchRows = 256;

// The same scan handing the rows over in batches, in the carver's order,
// whenever kCarveBatchRows have been found by the end of a page, and the rest
// at the end: a store of millions of records never holds them all at once.
// The shared list is emptied first and is empty afterwards.
int CarveDeletedRows(const std::vector<uint32_t>& rootPages, int schema, const std::string& path,
                     int columnCount, const CarvedRowsHandler& takeRows);

struct CarveRequest {
    int schema = 0;
    int columnCount = 0;  // below 1: the schema's default
    std::vector<uint32_t> rootPages;
};

// The same scan over a file image already in memory; appends to `out`.
// Never reads outside [image, image + size). Returns kCarveDone,
// kCarveUnknownSchema or kCarveBadColumnCount.
int CarveImage(const uint8_t* image, size_t size, const CarveRequest& request, CarvedRowList& out,
               const CarvedRowsHandler& takeRows = nullptr);
