// The page walk written step by step as the carver's rules read: the scan
// position moves byte by byte, every window is examined in full, and nothing
// is remembered between positions. Slow, and kept only to check that the
// product's scan emits exactly the same rows.
#pragma once

#include "carver/page_scanner.h"

void ScanPageByteByByte(CandidateParser& parser, const PageSpan& page);
