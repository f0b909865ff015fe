// Reading back the cells of a table page that SQLite has freed. Freeing a
// cell writes a freeblock header over its first four bytes: the next
// freeblock's offset and the block's size. Those bytes held the payload
// length, the row id and, in a short row, the record's header size and its
// first serial types. What they held is tried from the table's profile, and a
// reading is kept only when the cell it makes fills the freeblock exactly.
#include <algorithm>

#include "carver/candidate_parser.h"

namespace {

using sqlite_page::kSmallestCell;
using sqlite_page::ReadVarint;
using sqlite_page::SerialTypeLength;
using sqlite_page::VarintLength;

// What the freeblock header overwrote.
constexpr size_t kLostBytes = 4;
// The longest a payload length and a row id together can be.
constexpr size_t kLongestLead = 18;
// A freeblock is given up on past this many cells: merged blocks of
// deleted neighbours hold a handful, and the search must stay shallow.
constexpr size_t kMostCellsPerFreeblock = 256;

}  // namespace

size_t CandidateParser::ReadRecordTypes(size_t pos, size_t limit, int first, uint64_t& offset) {
    const std::vector<ColumnRule>& rules = switched_ ? switchedRules_ : rules_;
    const int stopColumn = in_.profile->stopColumn;
    for (int c = first; c < pageColumnCount_; ++c) {
        uint64_t type = 0;
        const size_t n = pos < limit ? ReadVarint(in_.image + pos, in_.image + limit, type) : 0;
        if (n == 0 || n > 4) return 0;  // no serial type of a page's record is longer
        const size_t column = static_cast<size_t>(c);
        // The whole record is read here, so a longer layout's stop is no end.
        const ColumnRule rule = c == stopColumn ? kRuleAny : column < rules.size() ? rules[column] : kRuleAny;
        if (!RuleAccepts(rule, type)) return 0;
        const uint64_t length = SerialTypeLength(type);
        if (length > in_.pageSize) return 0;
        slots_[column] = {static_cast<uint32_t>(type), static_cast<uint32_t>(length), offset};
        offset += length;
        pos += n;
    }
    return pos;
}

bool CandidateParser::ReadFreedCell(size_t end, FreedCell& cell) {
    const uint8_t* image = in_.image;
    const size_t at = cell.at;
    const size_t limit = std::min(end, in_.size);
    if (at + kLostBytes > limit) return false;
    size_t lead = 0;         // bytes before the header: payload length and row id
    size_t headerStart = 0;  // the header size's first byte
    size_t typesStart = 0;
    int firstColumn = 0;     // the first column whose type is read
    uint64_t headerSize = 0; // 0 while unknown
    size_t sizeBytes = 1;    // the header size's own length
    uint64_t payload = 0;    // 0 while unknown
    cell.rowId = 0;
    switch (cell.how) {
    case CellStart::kIntact: {
        uint64_t rowId = 0;
        const size_t n = ReadVarint(image + at, image + limit, payload);
        const size_t m = n == 0 ? 0 : ReadVarint(image + at + n, image + limit, rowId);
        if (m == 0) return false;
        cell.rowId = static_cast<int64_t>(rowId);
        lead = n + m;
        break;
    }
    case CellStart::kHeaderAt4:
        lead = kLostBytes;
        break;
    case CellStart::kLongLead: {
        // Past byte 4 the row id's varint goes on until a byte without the high bit.
        size_t last = at + kLostBytes;
        while (last < limit && (image[last] & 0x80u) && last - at < kLongestLead) ++last;
        if (last >= limit || (image[last] & 0x80u)) return false;
        lead = last + 1 - at;
        break;
    }
    case CellStart::kSizeLost:
        lead = 3;
        typesStart = at + kLostBytes;
        break;
    case CellStart::kWideSizeLost:
        lead = 2;
        sizeBytes = 2;
        typesStart = at + kLostBytes;
        break;
    case CellStart::kWideSizeHalf:
        lead = 3;
        sizeBytes = 2;
        typesStart = at + kLostBytes + 1;
        if (at + kLostBytes >= limit || (image[at + kLostBytes] & 0x80u)) return false;  // the size's last byte
        break;
    case CellStart::kFirstTypeLost:
        lead = 2;
        typesStart = at + kLostBytes;
        firstColumn = 1;
        break;
    }
    headerStart = at + lead;
    if (typesStart == 0) {  // the header size survived
        const size_t n = headerStart < limit ? ReadVarint(image + headerStart, image + limit, headerSize) : 0;
        if (n == 0 || n > 2 || headerSize <= n) return false;
        sizeBytes = n;
        typesStart = headerStart + n;
    }
    uint64_t dataBytes = 0;
    const size_t typesLimit = headerSize != 0 ? std::min<size_t>(limit, headerStart + headerSize) : limit;
    const size_t typesEnd = ReadRecordTypes(typesStart, typesLimit, firstColumn, dataBytes);
    if (typesEnd == 0) return false;
    if (headerSize != 0) {
        if (typesEnd != headerStart + headerSize) return false;
    } else {
        headerSize = typesEnd - headerStart;
        if (VarintLength(headerSize) != sizeBytes) return false;
        if (cell.how == CellStart::kWideSizeHalf && image[at + kLostBytes] != (headerSize & 0x7Fu)) return false;
    }
    if (firstColumn == 1) {
        // Column 0's type byte was lost: a fixed-size type as tried, or a
        // text or blob as long as the freeblock leaves.
        uint64_t type = cell.firstType;
        uint64_t length = SerialTypeLength(type);
        if (type == kFillText || type == kFillBlob) {
            const uint64_t used = lead + headerSize + dataBytes;
            if (limit - at < used) return false;
            length = limit - at - used;
            type = (type == kFillText ? 13 : 12) + 2 * length;
            if (type > 0x7F) return false;  // a one-byte serial type was lost
        }
        const std::vector<ColumnRule>& rules = switched_ ? switchedRules_ : rules_;
        if (!RuleAccepts(rules.empty() ? kRuleAny : rules[0], type)) return false;
        for (int c = 1; c < pageColumnCount_; ++c) slots_[static_cast<size_t>(c)].offset += length;
        slots_[0] = {static_cast<uint32_t>(type), static_cast<uint32_t>(length), 0};
        dataBytes += length;
    }
    const uint64_t recordBytes = headerSize + dataBytes;
    if (payload != 0 ? payload != recordBytes : VarintLength(recordBytes) + 1 > lead) return false;
    // A payload too long for the page would have left the rest on overflow pages.
    if (sqlite_page::LocalPayload(recordBytes, usablePageSize_, true) != recordBytes) return false;
    cell.length = std::max<size_t>(kSmallestCell, lead + static_cast<size_t>(recordBytes));
    if (at + cell.length > limit) return false;
    cell.dataStart = headerStart + static_cast<size_t>(headerSize);
    cell.dataBytes = dataBytes;
    return TextsClean(cell.dataStart, 0, pageColumnCount_);
}

bool CandidateParser::CoverFreeblock(size_t at, size_t end, size_t start) {
    if (at == end) return true;
    if (end - at < kSmallestCell || freedPath_.size() >= kMostCellsPerFreeblock) return false;
    uint8_t& failed = freedFailed_[at - start];
    if (failed) return false;
    // The block's own start always lost its first bytes; a cell further in
    // lost them when it was freed before the one in front of it.
    static constexpr CellStart kStarts[] = {CellStart::kIntact,       CellStart::kSizeLost,    CellStart::kFirstTypeLost,
                                            CellStart::kHeaderAt4,    CellStart::kWideSizeLost, CellStart::kWideSizeHalf,
                                            CellStart::kLongLead};
    const std::vector<ColumnRule>& rules = switched_ ? switchedRules_ : rules_;
    const ColumnRule firstRule = rules.empty() ? kRuleAny : rules[0];
    for (CellStart how : kStarts) {
        if (how == CellStart::kIntact && at == start) continue;
        for (uint8_t firstType = 0; firstType <= kFillBlob; ++firstType) {
            if (how != CellStart::kFirstTypeLost && firstType > 0) break;
            if (how == CellStart::kFirstTypeLost) {
                const bool fill = firstType == kFillText || firstType == kFillBlob;
                if (!fill && !RuleAccepts(firstRule, firstType)) continue;
                if (fill && !(firstRule & (firstType == kFillText ? kRuleText : kRuleBlob))) continue;
            }
            if (freedBudget_ == 0) return false;  // not marked failed: the search was cut, not lost
            --freedBudget_;
            FreedCell cell;
            cell.at = at;
            cell.how = how;
            cell.firstType = firstType;
            if (!ReadFreedCell(end, cell)) continue;
            freedPath_.push_back(cell);
            const size_t next = at + cell.length;
            if (next == end) return true;
            // Up to three bytes between two freed cells are a fragment that
            // SQLite merged into the block.
            for (size_t gap = 0; gap <= 3 && next + gap < end; ++gap)
                if (CoverFreeblock(next + gap, end, start)) return true;
            freedPath_.pop_back();
        }
    }
    failed = 1;
    return false;
}

bool CandidateParser::FindFreedCells(size_t start, size_t end) {
    freedPath_.clear();
    if (end > in_.size || end < start + kSmallestCell || pageColumnCount_ < 1) return false;
    // Marking the block's places costs too: a search is charged for it.
    const size_t setUp = 1 + (end - start) / 256;
    if (freedBudget_ < setUp) return false;
    freedBudget_ -= setUp;
    freedFailed_.assign(end - start + 1, 0);
    if (CoverFreeblock(start, end, start)) return true;
    freedPath_.clear();
    return false;
}

void CandidateParser::EmitFreedCells(size_t end) {
    for (FreedCell& cell : freedPath_) {
        ReadFreedCell(end, cell);  // the slots of this cell again
        Emit(cell.dataStart, cell.dataBytes, pageColumnCount_, 0, false, cell.rowId, cell.at);
        CarvedRow& row = out_[used_ - 1];
        // A profile that leaves out texts holding a zero byte may leave nothing.
        if (row.values.empty()) {
            --used_;
            continue;
        }
        if (cell.how == CellStart::kIntact) continue;
        row.partial = true;
        // The row id is lost with the cell's start; so is column 0's type.
        if (slots_[0].serialType == 0 || cell.how == CellStart::kFirstTypeLost) row.inferred.push_back(0);
    }
    freedPath_.clear();
}
