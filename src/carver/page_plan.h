// Which pages of a file image a carve visits, and where each one ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct PageSpan {
    size_t start;
    size_t end;  // the page's end, or the image's end for a cut-off last page
};

// The page size from the database header: the 16-bit value at offset 16,
// where 1 stands for 65,536. 0 when the value is not a SQLite page size.
size_t HeaderPageSize(const uint8_t* image, size_t size);

// Calls `visit` for the pages to scan, in file order and each once: every
// page of the image when `rootPages` is empty, else the listed pages plus the
// children of the listed interior table pages. Visits nothing when the
// header's page size is invalid or its page count is above 16,777,215.
void ForEachPlannedPage(const uint8_t* image, size_t size, const std::vector<uint32_t>& rootPages,
                        const std::function<void(const PageSpan&)>& visit);
