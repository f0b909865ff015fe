// Which pages of a file image a carve visits, and where each one ends; what
// is wrong with the pages' structure is reported on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "carver/carved_row.h"
#include "carver/page_format.h"

// A page to scan; its end is the image's end for a cut-off last page.
using PageSpan = sqlite_page::PageRef;

// Calls `visit` for the pages to scan, in file order and each once: every
// page of the image when `rootPages` is empty, else the listed pages plus the
// children of the listed interior table pages. Visits nothing when the
// header's page size is invalid or its page count is above 16,777,215.
// Damage met in the header and in the visited pages' b-tree headers (children
// beyond the file, broken freeblock chains) goes to `diagnostics` when given.
void ForEachPlannedPage(const uint8_t* image, size_t size, const std::vector<uint32_t>& rootPages,
                        const std::function<void(const PageSpan&)>& visit,
                        CarveDiagnostics* diagnostics = nullptr);
