// The deleted-record carver: scans the raw pages of one SQLite file for
// records that fit the shape of one known app table ("schema") and decodes
// them, live or freed alike; extractors drop the duplicates of live rows.
#pragma once

#include <cstddef>
#include <cstdint>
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

struct CarveRequest {
    int schema = 0;
    int columnCount = 0;  // below 1: the schema's default
    std::vector<uint32_t> rootPages;
};

// The same scan over a file image already in memory; appends to `out`.
// Never reads outside [image, image + size). Returns kCarveDone,
// kCarveUnknownSchema or kCarveBadColumnCount.
int CarveImage(const uint8_t* image, size_t size, const CarveRequest& request, CarvedRowList& out);
