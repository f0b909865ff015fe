#include "carver/page_scanner.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();
constexpr size_t kFirstOffset = 14;  // past the largest page header
constexpr size_t kTailMargin = 10;   // the scan stops this far before the page end
constexpr size_t kPrefetchBytes = 256;  // of the next page, asked for at a page's start

// Where the scan goes after an emitted row: on, never back or in place.
size_t After(size_t resume, size_t position) { return resume > position ? resume : position + 1; }

class AnchorFinder {
public:
    AnchorFinder(const CandidateParser& parser, size_t last)
        : parser_(parser), image_(parser.input().image), last_(last) {
        const auto& anchors = parser.input().profile->anchors;
        single_ = anchors.size() == 1 ? anchors[0] : -1;
    }

    // The first anchor byte in [from, last], or kNone. The scans often ask
    // again from a place between the last start and the anchor found then:
    // the answer is that anchor, without a new search.
    size_t From(size_t from) {
        if (from > last_) return kNone;
        if (from >= searchedFrom_ && from <= found_) return found_;
        searchedFrom_ = from;
        found_ = Search(from);
        return found_;
    }

private:
    size_t Search(size_t from) const {
        if (single_ >= 0) {
            const void* hit = std::memchr(image_ + from, single_, last_ + 1 - from);
            return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - image_) : kNone;
        }
        for (size_t q = from; q <= last_; ++q)
            if (parser_.IsAnchor(image_[q])) return q;
        return kNone;
    }

    const CandidateParser& parser_;
    const uint8_t* image_;
    size_t last_;
    int single_;
    // The last search: from where, and what it found (kNone: nothing up to last_).
    size_t searchedFrom_ = kNone;
    size_t found_ = kNone;
};

// The first position in [position, limit) whose byte is not zero, or limit.
size_t SkipZeros(const uint8_t* image, size_t position, size_t limit) {
    while (position + 8 <= limit) {
        uint64_t word;
        std::memcpy(&word, image + position, sizeof word);
        if (word != 0) break;
        position += 8;
    }
    while (position < limit && image[position] == 0) ++position;
    return position;
}

// Profiles without anchors: every position not a zero byte is a candidate.
void ScanUnanchored(CandidateParser& parser, size_t position, size_t limit) {
    const uint8_t* image = parser.input().image;
    while (position < limit) {
        size_t resume = 0;
        if (image[position] != 0 && parser.TryUnanchored(position, resume)) {
            position = After(resume, position);
            continue;
        }
        ++position;
    }
}

// Calendar records: the parse starts at the window's first byte whenever the
// window holds an anchor, so each position is parsed at most once.
void ScanFromWindowStart(CandidateParser& parser, AnchorFinder& anchors, size_t position,
                         size_t limit, size_t window) {
    const uint8_t* image = parser.input().image;
    const int firstColumn = parser.input().profile->firstColumn;
    while (position < limit) {
        if (image[position] == 0) {
            position = SkipZeros(image, position, limit);
            continue;
        }
        size_t anchor = anchors.From(position);
        if (anchor == kNone) return;
        if (anchor > position + window - 1) {
            position = anchor - window + 1;
            continue;
        }
        size_t resume = 0;
        position = parser.ParseAt(position, firstColumn, resume) ? After(resume, position) : position + 1;
    }
}

// A length byte before each anchor steers the window, so the window is
// walked as written; only anchor-free stretches are skipped.
void ScanLengthPrefixed(CandidateParser& parser, AnchorFinder& anchors, size_t position,
                        size_t limit, size_t window) {
    const uint8_t* image = parser.input().image;
    while (position < limit) {
        if (image[position] == 0) {
            position = SkipZeros(image, position, limit);
            continue;
        }
        size_t anchor = anchors.From(position);
        if (anchor == kNone) return;
        if (anchor > position + window - 1) {
            position = anchor - window + 1;
            continue;
        }
        bool moved = false;
        size_t q = position;
        const size_t imageEnd = parser.input().size;
        for (size_t step = 0; step < window && !moved && q < imageEnd; ++step, ++q) {
            if (!parser.IsAnchor(image[q])) continue;
            size_t resume = 0;
            switch (parser.TryAnchor(position, q, resume)) {
            case AnchorOutcome::kEmitted:
                position = After(resume, position);
                moved = true;
                break;
            case AnchorOutcome::kMoveOn:
                position = q + 1;
                moved = true;
                break;
            case AnchorOutcome::kBadLength:
                q = position + 1;  // the window goes on at its third byte
                break;
            case AnchorOutcome::kRejected:
                break;
            }
        }
        if (!moved) ++position;
    }
}

// Every other anchored profile. An anchor's outcome depends only on its
// position and the page state, so an anchor rejected once is not parsed
// again until the state changes, and the scan jumps from window to window.
void ScanAnchored(CandidateParser& parser, AnchorFinder& anchors, size_t position, size_t limit,
                  size_t window) {
    const uint8_t* image = parser.input().image;
    size_t triedUpTo = position - 1;  // anchors at or below this were rejected
    while (position < limit) {
        if (image[position] == 0) {
            position = SkipZeros(image, position, limit);
            continue;
        }
        const size_t windowEnd = position + window - 1;
        const uint32_t generation = parser.stateGeneration();
        bool moved = false;
        for (size_t q = anchors.From(std::max(position, triedUpTo + 1)); q != kNone && q <= windowEnd;
             q = anchors.From(q + 1)) {
            size_t resume = 0;
            AnchorOutcome outcome = parser.TryAnchor(position, q, resume);
            if (outcome == AnchorOutcome::kEmitted) {
                position = After(resume, position);
                moved = true;
            } else if (outcome == AnchorOutcome::kMoveOn) {
                position = q + 1;
                moved = true;
            }
            if (moved) break;
            triedUpTo = q;
        }
        if (moved) {
            triedUpTo = position - 1;
            continue;
        }
        // A changed state makes every anchor of the next windows worth a new try.
        triedUpTo = parser.stateGeneration() != generation ? position : std::max(triedUpTo, windowEnd);
        size_t next = anchors.From(triedUpTo + 1);
        if (next == kNone) return;
        position = std::max(position + 1, next + 1 > window ? next + 1 - window : 0);
    }
}

// Offers the candidates that start at positions in [position, limit).
void ScanStretch(CandidateParser& parser, size_t position, size_t limit) {
    if (position >= limit) return;
    const CarveProfile& profile = *parser.input().profile;
    if (profile.anchors.empty()) {
        ScanUnanchored(parser, position, limit);
        return;
    }
    const size_t window = static_cast<size_t>(std::max(profile.window, 1));
    // Anchors up to a window past the last position, but never past the image.
    AnchorFinder anchors(parser, std::min(limit - 1 + window - 1, parser.input().size - 1));
    if (profile.parseFromWindowStart)
        ScanFromWindowStart(parser, anchors, position, limit, window);
    else if (profile.start == CarveStart::kLengthBeforeAnchor)
        ScanLengthPrefixed(parser, anchors, position, limit, window);
    else
        ScanAnchored(parser, anchors, position, limit, window);
}

// A row found in a free stretch lies wholly inside it: past its end begins
// a live cell, or another freed one.
void ScanBounded(CandidateParser& parser, size_t start, size_t end) {
    parser.SetRegionEnd(end);
    ScanStretch(parser, start, end);
}

// Freeblocks that SQLite later gave back to the unused space between the
// cell pointers and the cells keep their headers there: a plausible header
// (a size that stays inside the stretch, a next offset past the block) whose
// block the freed cells fill exactly is read back as such; the rest of the
// stretch is scanned as it lies.
void ScanWithOldFreeblocks(CandidateParser& parser, const PageSpan& page, const FreeRegion& region) {
    const uint8_t* image = parser.input().image;
    const size_t pageLength = page.end - page.start;
    size_t from = region.start;
    for (size_t at = region.start; at + sqlite_page::kFreeblockHeaderSize <= region.end; ++at) {
        const size_t size = sqlite_page::ReadBig16(image + at + 2);
        if (size < sqlite_page::kSmallestCell || size > region.end - at) continue;
        const size_t next = sqlite_page::ReadBig16(image + at);
        if (next != 0 && (next < at + size - page.start || next >= pageLength)) continue;
        if (!parser.FindFreedCells(at, at + size)) continue;
        ScanBounded(parser, from, at);
        // FindFreedCells' result stands: the scan above does not touch it.
        parser.SetRegionEnd(at + size);
        parser.EmitFreedCells(at + size);
        from = at + size;
        at = from - 1;
    }
    ScanBounded(parser, from, region.end);
}

void PrefetchNextPage(const CandidateParser& parser, const PageSpan& page) {
    // The next page in the file, asked for now: the processor's own
    // prefetching stops at the edge of a memory page, and the scan of this
    // page hides the wait for the next one.
    const CarveScanInput& input = parser.input();
    for (size_t ahead = page.end; ahead < page.end + kPrefetchBytes && ahead < input.size; ahead += 64)
        __builtin_prefetch(input.image + ahead);
}

}  // namespace

void ScanPage(CandidateParser& parser, const PageSpan& page) {
    parser.BeginPage(page);
    PrefetchNextPage(parser, page);
    if (page.end < page.start + kFirstOffset + kTailMargin + 1) return;
    ScanStretch(parser, page.start + kFirstOffset, page.end - kTailMargin);
}

void ScanFreeSpace(CandidateParser& parser, const PageSpan& page, PageUse use, bool recoverFreeblocks,
                   std::vector<FreeRegion>& regions) {
    parser.BeginPage(page);
    PrefetchNextPage(parser, page);
    regions.clear();
    FreeRegionsOf(parser.input().image, page, use, regions);
    for (const FreeRegion& region : regions) {
        const bool rebuild = recoverFreeblocks && region.tableLeaf;
        if (rebuild && region.freeblock && parser.FindFreedCells(region.start, region.end)) {
            parser.SetRegionEnd(region.end);
            parser.EmitFreedCells(region.end);
        } else if (rebuild && !region.freeblock) {
            ScanWithOldFreeblocks(parser, page, region);
        } else {
            ScanBounded(parser, region.start, region.end);
        }
    }
    parser.SetRegionEnd(SIZE_MAX);
}
