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

// Readings of freed cells tried on one page at most; a real page's freeblocks
// need a few hundred.
constexpr size_t kFreedCellReadingsPerPage = 50000;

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

    // Rows must end at or before `end` (a file offset): a scan of a free
    // stretch keeps what lies wholly inside it. SIZE_MAX: anywhere.
    void SetRegionEnd(size_t end) { regionEnd_ = end; }

    // Finds the freed cells of a table page that fill the freeblock
    // [start, end) exactly, each cell's first four bytes overwritten by the
    // freeblock header (or, for a cell freed after a neighbour and merged
    // into it, left as they were). EmitFreedCells then appends their rows,
    // marked partial where a value was inferred or lost.
    bool FindFreedCells(size_t start, size_t end);
    void EmitFreedCells(size_t end);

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

    // Freeblock recovery (freeblock_reader.cpp). How the lost start of a
    // cell is read back: its first bytes' lengths, which decide where the
    // record header and its serial types start.
    enum class CellStart : uint8_t {
        kIntact,          // nothing lost: payload length, row id, header (a cell freed
                          // after its neighbour and merged into the neighbour's block)
        kSizeLost,        // three lead bytes and a one-byte header size lost: the types start at byte 4
        kFirstTypeLost,   // two lead bytes, a one-byte header size and column 0's type lost
        kHeaderAt4,       // the payload length and row id took four bytes: the header is whole
        kWideSizeLost,    // two lead bytes and a two-byte header size lost: the types start at byte 4
        kWideSizeHalf,    // three lead bytes, a two-byte header size whose second byte is byte 4
        kLongLead,        // a row id that goes on past byte 4: the header follows it, whole
    };
    // Stand-ins for a lost column 0 type of variable length, which then
    // fills the freeblock to its end (10 and 11 are no serial types).
    static constexpr uint8_t kFillText = 10;
    static constexpr uint8_t kFillBlob = 11;
    struct FreedCell {
        size_t at = 0;          // the cell's first byte
        CellStart how = CellStart::kIntact;
        uint8_t firstType = 0;  // column 0's serial type, or a stand-in, when it was lost
        size_t length = 0;      // the bytes of the cell
        size_t dataStart = 0;
        uint64_t dataBytes = 0;
        int64_t rowId = 0;
    };
    // Reads the cell at cell.at the way cell.how says (with cell.firstType
    // for a lost column 0) into slots_, and fills in the rest of `cell`.
    // `end` bounds it; a lost column 0 of variable length ends exactly there.
    bool ReadFreedCell(size_t end, FreedCell& cell);
    // Reads column types from `pos` for columns first..count-1 into slots_
    // (their offsets from `offset` on); returns the end, or 0.
    size_t ReadRecordTypes(size_t pos, size_t limit, int first, uint64_t& offset);
    // Finds cells that fill [at, end) of the freeblock starting at `start`
    // exactly; they go to freedPath_.
    bool CoverFreeblock(size_t at, size_t end, size_t start);
    // True when every text of the row whose data starts at `dataStart` is
    // clean (see CarveProfile::cleanText), or the profile does not ask.
    bool TextsClean(size_t dataStart, int firstColumn, int columns) const;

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
    size_t regionEnd_ = SIZE_MAX;
    size_t usablePageSize_ = 0;
    std::vector<FreedCell> freedPath_;    // the cells of a covered freeblock, in order
    // Readings of freed cells still allowed on this page: a page of crafted
    // bytes could otherwise make every place a freeblock worth searching.
    size_t freedBudget_ = 0;
    std::vector<uint8_t> freedFailed_;    // places of the freeblock known not to start a cover
};
