// Reads one candidate record out of a file image: the serial types of its
// header checked column by column against the profile, then the values
// decoded into a CarvedRow. The page scanners decide where candidates start;
// this class decides whether a candidate is a record and what it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "carver/carve_profile.h"
#include "carver/carved_row.h"
#include "carver/page_plan.h"

// One scan's fixed inputs: the image, its page size and the sought table.
struct CarveScanInput {
    const uint8_t* image = nullptr;
    size_t size = 0;
    size_t pageSize = 0;
    const CarveProfile* profile = nullptr;
    int columnCount = 0;  // already resolved against the profile's default
};

// What became of the anchor a scanner offered.
enum class AnchorOutcome {
    kRejected,     // not a record: try the next byte of the window
    kEmitted,      // a row was appended; `resume` says where the scan goes on
    kMoveOn,       // no start found before the anchor: the scan goes on after it
    kBadLength,    // length before the anchor: the length byte is unusable
};

class CandidateParser {
public:
    CandidateParser(const CarveScanInput& input, CarvedRowList& out);

    // Resets what lasts for one page (the layout switch).
    void BeginPage(const PageSpan& page);
    // Bumped whenever page state changes; a scanner that remembers rejected
    // anchors forgets them when this moves.
    uint32_t stateGeneration() const { return stateGeneration_; }

    bool IsAnchor(uint8_t byte) const { return anchorTable_[byte] != 0; }

    // Profiles without anchors: tries a record at position p (the header
    // size's first byte); on success appends the row and sets `resume`.
    bool TryUnanchored(size_t p, size_t& resume);

    // Anchored profiles: the anchor byte at `anchor` met in the window that
    // starts at `windowStart`.
    AnchorOutcome TryAnchor(size_t windowStart, size_t anchor, size_t& resume);

    // Parses a header whose first serial type (column `firstColumn`) lies at
    // `start`; on success appends the row and sets `resume`.
    bool ParseAt(size_t start, int firstColumn, size_t& resume);

    const CarveScanInput& input() const { return in_; }

    // Rows emitted into the list so far (the list may hold more, spent rows
    // kept for their storage).
    size_t RowCount() const { return used_; }
    // Starts the list over: the rows already there are reused as storage,
    // so that a long scan does not allocate anew for every row.
    void RestartRows() { used_ = 0; }

private:
    // A column read: its serial type and length (both fit: no accepted
    // value is longer than a page) and where its value starts.
    struct Slot {
        uint32_t serialType;
        uint32_t length;
        uint64_t offset;  // in the data area
    };
    struct ParseFrame {
        size_t start;             // the first serial type read
        int firstColumn;
        int64_t column1Length;    // length before anchor: column 1's text length, else -1
        size_t rowOffset;         // the first header byte parsed
        size_t exactHeaderEnd;    // exact-header starts: where the header must end, else 0
        size_t headerSizeAt;      // exact-header starts: the header size varint, else 0
    };

    // Reads the varint at `pos`; returns its length, 0 when it runs past the
    // image. Values of varints of 8 or more bytes are not kept (UINT64_MAX).
    size_t ReadSerial(size_t pos, uint64_t& value) {
        if (pos < in_.size && in_.image[pos] < 0x80) {  // nearly every serial type is one byte
            value = in_.image[pos];
            return 1;
        }
        return ReadLongerSerial(pos, value);
    }
    size_t ReadLongerSerial(size_t pos, uint64_t& value);
    // The start of a varint of at most three bytes that ends right before
    // `end`, trying the longest first; SIZE_MAX when there is none.
    size_t VarintEndingAt(size_t end, uint64_t* value) const;
    bool IsTextRecordCandidate(size_t p);
    bool Parse(const ParseFrame& frame, size_t& resume);
    // Where the header-size varint says the data starts, 0 when unknown or
    // when it disagrees with the types read up to `typesEnd`.
    size_t DataStartFromHeaderSize(const ParseFrame& frame, size_t typesEnd, bool stopped) const;
    int64_t RowIdBefore(size_t headerSizeEnd) const;
    // Appends the row whose values, `dataBytes` of them, start at `dataStart`.
    void Emit(size_t dataStart, uint64_t dataBytes, int columns, int firstColumn, bool emptyLast, int64_t rowId,
              size_t rowOffset);

    CarvedRow& NextRow();

    CarveScanInput in_;
    CarvedRowList& out_;
    size_t used_ = 0;  // rows of out_ that hold this scan's results
    std::vector<ColumnRule> rules_;
    std::vector<ColumnRule> switchedRules_;  // the rules once the layout switched
    // The same, 0 for the columns that Parse's one-byte path leaves to the full one.
    std::vector<ColumnRule> oneByteRules_;
    std::vector<ColumnRule> switchedOneByteRules_;
    std::vector<Slot> slots_;
    uint8_t anchorTable_[256] = {};
    uint32_t pageNumber_ = 0;
    int pageColumnCount_ = 0;
    bool switched_ = false;
    uint32_t stateGeneration_ = 0;
    // The last run of high-bit bytes measured, so that runs of 0x80..0xFF
    // bytes are walked once, not once per candidate inside them.
    size_t runFrom_ = 0;
    size_t runEnd_ = 0;
};
