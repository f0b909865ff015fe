#include "reference_page_scanner.h"

#include <algorithm>

#include "carver/carve_profile.h"

void ScanPageByteByByte(CandidateParser& parser, const PageSpan& page) {
    parser.BeginPage(page);
    const uint8_t* image = parser.input().image;
    const CarveProfile& profile = *parser.input().profile;
    const int window = std::max(profile.window, 1);
    const size_t end = page.end;
    size_t position = page.start + 14;
    // The scan goes on while the position stays below end - 10.
    auto inside = [&](size_t p) { return p + 10 < end; };
    while (inside(position)) {
        if (image[position] == 0) {
            ++position;
            continue;
        }
        size_t resume = 0;
        if (profile.anchors.empty()) {
            if (parser.TryUnanchored(position, resume)) {
                position = resume > position ? resume : position + 1;
            } else {
                ++position;
            }
            continue;
        }
        bool moved = false;
        size_t q = position;
        for (int step = 0; step < window && !moved; ++step, ++q) {
            if (!parser.IsAnchor(image[q])) continue;
            switch (parser.TryAnchor(position, q, resume)) {
            case AnchorOutcome::kEmitted:
                position = resume > position ? resume : position + 1;
                moved = true;
                break;
            case AnchorOutcome::kMoveOn:
                position = q + 1;
                moved = true;
                break;
            case AnchorOutcome::kBadLength:
                q = position + 1;  // goes on at position + 2, counted as the next step
                break;
            case AnchorOutcome::kRejected:
                break;
            }
        }
        if (!moved) ++position;
    }
}
