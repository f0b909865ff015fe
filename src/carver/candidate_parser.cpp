#include "carver/candidate_parser.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr uint64_t kLongVarint = std::numeric_limits<uint64_t>::max();
constexpr size_t kNone = std::numeric_limits<size_t>::max();

uint32_t ClassOf(uint64_t serialType) {
    if (serialType <= 9) return static_cast<uint32_t>(serialType);
    return (serialType & 1u) ? kCarvedText : kCarvedBlob;
}

uint64_t LengthOf(uint64_t serialType) {
    static const uint8_t kFixed[10] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (serialType <= 9) return kFixed[serialType];
    return (serialType - 12) / 2;  // blobs and texts alike
}

bool IsText(uint64_t serialType) { return serialType >= 13 && (serialType & 1u); }

int64_t BigEndianSigned(const uint8_t* p, size_t bytes) {
    uint64_t value = (p[0] & 0x80) ? ~uint64_t{0} : 0;
    for (size_t i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return static_cast<int64_t>(value);
}

// Decodes into `value`, a slot of a reused row; texts and blobs stay views.
void DecodeInto(CarvedValue& value, uint64_t serialType, const uint8_t* p, uint64_t length) {
    const uint32_t typeClass = ClassOf(serialType);
    switch (serialType) {
    case 0:
        value.SetNumber(typeClass, -1);
        return;
    case 1: case 2: case 3: case 4: case 5: case 6: case 7:
        // Class 7 keeps the double's bits.
        value.SetNumber(typeClass, BigEndianSigned(p, static_cast<size_t>(length)));
        return;
    case 8:
    case 9:
        value.SetNumber(typeClass, serialType == 8 ? 0 : 1);
        return;
    default:
        value.SetView(typeClass, p, static_cast<size_t>(length));
        return;
    }
}

}  // namespace

CandidateParser::CandidateParser(const CarveScanInput& input, CarvedRowList& out)
    : in_(input), out_(out), used_(out.size()) {
    const CarveProfile& profile = *in_.profile;
    const CarveLayoutSwitch& layout = profile.layoutSwitch;
    int widest = in_.columnCount;
    if (layout.column >= 0) widest = std::max(widest, layout.columns);
    rules_ = profile.RulesFor(widest);
    switchedRules_ = rules_;
    for (const CarveLayoutSwitch::Override& rule : layout.rules)
        if (rule.column >= 0 && static_cast<size_t>(rule.column) < switchedRules_.size())
            switchedRules_[static_cast<size_t>(rule.column)] = rule.rule;
    slots_.resize(static_cast<size_t>(widest) + 1);
    for (uint8_t anchor : profile.anchors) anchorTable_[anchor] = 1;
}

void CandidateParser::BeginPage(const PageSpan& page) {
    pageNumber_ = page.number;
    pageColumnCount_ = in_.columnCount;
    // Asked for the longer layout's width, the scan looks for it from the start.
    const CarveLayoutSwitch& layout = in_.profile->layoutSwitch;
    switched_ = layout.column >= 0 && in_.columnCount == layout.columns;
    ++stateGeneration_;
}

size_t CandidateParser::ReadLongerSerial(size_t pos, uint64_t& value) {
    const uint8_t* image = in_.image;
    uint64_t result = 0;
    for (size_t n = 0; n < 7; ++n) {
        if (pos + n >= in_.size) return 0;
        uint8_t byte = image[pos + n];
        result = (result << 7) | (byte & 0x7Fu);
        if (!(byte & 0x80u)) {
            value = result;
            return n + 1;
        }
    }
    // Eight bytes or more: only its end matters.
    value = kLongVarint;
    if (!(pos >= runFrom_ && pos < runEnd_)) {
        size_t end = pos;
        while (end < in_.size && (image[end] & 0x80u)) ++end;
        runFrom_ = pos;
        runEnd_ = end;
    }
    if (runEnd_ >= in_.size) return 0;
    return runEnd_ + 1 - pos;
}

size_t CandidateParser::VarintEndingAt(size_t end, uint64_t* value) const {
    for (size_t back = 3; back >= 1; --back) {
        if (end < back || end > in_.size) continue;
        size_t start = end - back;
        bool fits = true;
        uint64_t result = 0;
        for (size_t i = start; i < end; ++i) {
            bool last = i + 1 == end;
            bool more = (in_.image[i] & 0x80u) != 0;
            if (more == last) {
                fits = false;
                break;
            }
            result = (result << 7) | (in_.image[i] & 0x7Fu);
        }
        if (fits) {
            if (value) *value = result;
            return start;
        }
    }
    return kNone;
}

bool CandidateParser::IsTextRecordCandidate(size_t p) {
    uint64_t first = 0, second = 0;
    size_t n = ReadSerial(p + 2, first);
    if (n == 0 || ReadSerial(p + 2 + n, second) == 0) return false;
    auto smallBlob = [](uint64_t type) { return type >= 2 && type <= 12 && !(type & 1u); };
    if (smallBlob(first) || smallBlob(second)) return false;
    return !(first == 0 && second == 0);
}

bool CandidateParser::TryUnanchored(size_t p, size_t& resume) {
    const CarveProfile& profile = *in_.profile;
    if (profile.start == CarveStart::kExactHeader) {
        uint64_t headerSize = 0;
        const size_t n = ReadSerial(p, headerSize);
        if (n == 0 || n >= 8 || headerSize <= n || headerSize > in_.pageSize) return false;
        const ParseFrame frame{p + n, profile.firstColumn, -1, p, p + static_cast<size_t>(headerSize), p};
        return Parse(frame, resume);
    }
    if (!IsTextRecordCandidate(p)) return false;
    return ParseAt(p + 2, profile.firstColumn, resume);
}

AnchorOutcome CandidateParser::TryAnchor(size_t windowStart, size_t anchor, size_t& resume) {
    const CarveProfile& profile = *in_.profile;
    switch (profile.start) {
    case CarveStart::kLengthBeforeAnchor: {
        if (anchor == 0) return AnchorOutcome::kBadLength;
        int lengthByte = static_cast<int8_t>(in_.image[anchor - 1]);
        if (lengthByte < 12) return AnchorOutcome::kBadLength;
        int64_t length = (lengthByte - 13) / 2;  // truncated toward zero
        const ParseFrame frame{anchor, 2, length, anchor - 1, 0, 0};
        return Parse(frame, resume) ? AnchorOutcome::kEmitted : AnchorOutcome::kRejected;
    }
    case CarveStart::kTextTypeBeforeAnchor:
        for (size_t back = 1; back <= 4; ++back) {
            if (anchor < back) break;
            uint64_t type = 0;
            size_t n = ReadSerial(anchor - back, type);
            if (n == 0 || n >= 8 || !IsText(type)) continue;
            return ParseAt(anchor - back, 0, resume) ? AnchorOutcome::kEmitted : AnchorOutcome::kRejected;
        }
        return AnchorOutcome::kMoveOn;
    case CarveStart::kTwoVarintsBack: {
        size_t first = VarintEndingAt(anchor, nullptr);
        if (first == kNone) return AnchorOutcome::kMoveOn;
        size_t second = VarintEndingAt(first, nullptr);
        if (second == kNone) return AnchorOutcome::kMoveOn;
        return ParseAt(second, 1, resume) ? AnchorOutcome::kEmitted : AnchorOutcome::kRejected;
    }
    default: {
        size_t start = profile.parseFromWindowStart ? windowStart : anchor;
        return ParseAt(start, profile.firstColumn, resume) ? AnchorOutcome::kEmitted : AnchorOutcome::kRejected;
    }
    }
}

bool CandidateParser::ParseAt(size_t start, int firstColumn, size_t& resume) {
    return Parse(ParseFrame{start, firstColumn, -1, start, 0, 0}, resume);
}

size_t CandidateParser::DataStartFromHeaderSize(const ParseFrame& frame, size_t typesEnd, bool stopped) const {
    // The header size ends where column 0's serial type starts: at the first
    // type read, or one byte before it (a row id alias is a one-byte NULL).
    if (frame.firstColumn > 1 || frame.start < static_cast<size_t>(frame.firstColumn)) return 0;
    uint64_t headerSize = 0;
    const size_t at = VarintEndingAt(frame.start - static_cast<size_t>(frame.firstColumn), &headerSize);
    if (at == kNone || headerSize > in_.pageSize) return 0;
    const size_t end = at + static_cast<size_t>(headerSize);
    // A freed cell's first bytes are overwritten by the freeblock header, so
    // the size is trusted only where it agrees with the types: it ends where
    // they end, or, after a stop, past the stop column.
    const bool agrees = stopped ? end > typesEnd : end == typesEnd;
    return agrees && end <= in_.size ? end : 0;
}

bool CandidateParser::Parse(const ParseFrame& frame, size_t& resume) {
    const CarveProfile& profile = *in_.profile;
    const CarveLayoutSwitch& layout = profile.layoutSwitch;
    const int firstColumn = frame.firstColumn;
    uint64_t offset = 0;
    if (frame.column1Length >= 0) {
        slots_[1] = {13 + 2 * static_cast<uint64_t>(frame.column1Length), 0,
                     static_cast<uint64_t>(frame.column1Length)};
        offset = static_cast<uint64_t>(frame.column1Length);
    }
    size_t pos = frame.start;
    int column = firstColumn;
    bool lastWasLong = false;
    bool stopped = false;
    size_t dataStart = 0;
    // Long varints are passed over but still count as read, so a record
    // holding one comes out a value short.
    for (int read = 0; read < pageColumnCount_ - firstColumn; ++read) {
        if (frame.exactHeaderEnd != 0 && pos >= frame.exactHeaderEnd) return false;
        uint64_t type = 0;
        size_t n = ReadSerial(pos, type);
        if (n == 0) return false;
        if (n >= 8) {
            pos += n;
            lastWasLong = true;
            continue;
        }
        lastWasLong = false;
        if (column == profile.stopColumn && !RuleAccepts(profile.stopUnless, type)) {
            // A longer layout of the same table: keep what was read and take
            // the data to start here.
            dataStart = pos;
            stopped = true;
            break;
        }
        pos += n;
        const size_t c = static_cast<size_t>(column);
        ColumnRule rule;
        if (switched_) {
            rule = c < switchedRules_.size() ? switchedRules_[c] : kRuleAny;
        } else if (column == layout.column && type == layout.serialType) {
            switched_ = true;
            pageColumnCount_ = layout.columns;
            ++stateGeneration_;
            rule = c < switchedRules_.size() ? switchedRules_[c] : kRuleAny;
        } else {
            rule = c < rules_.size() ? rules_[c] : kRuleAny;
        }
        if (!RuleAccepts(rule, type)) return false;
        uint64_t length = LengthOf(type);
        if (type >= 12 && length > in_.pageSize) return false;
        if (c >= slots_.size()) slots_.resize(c + 1);
        slots_[c] = {type, offset, length};
        offset += length;
        ++column;
    }
    if (!stopped) dataStart = pos;
    if (frame.exactHeaderEnd != 0) {
        // Unanchored scans stay precise only when the header is exactly the types read.
        if (stopped || pos != frame.exactHeaderEnd) return false;
    } else if (profile.dataFromHeaderSize) {
        const size_t fromHeader = DataStartFromHeaderSize(frame, pos, stopped);
        if (fromHeader != 0) dataStart = fromHeader;
    }
    if (dataStart > in_.size || offset > in_.size - dataStart) return false;  // runs past the image

    int columns = std::min(column, pageColumnCount_);
    int64_t rowId = 0;
    if (profile.rowIdBeforeHeader) {
        size_t headerSizeAt = frame.headerSizeAt;
        if (frame.exactHeaderEnd == 0) {
            // start - 1 holds column 0's serial type; before it the header size.
            headerSizeAt = frame.start >= 1 ? VarintEndingAt(frame.start - 1, nullptr) : kNone;
        }
        rowId = headerSizeAt == kNone ? 0 : RowIdBefore(headerSizeAt);
    }
    Emit(dataStart, columns, firstColumn, stopped ? profile.stopLeavesEmptyColumn : lastWasLong, rowId,
         frame.rowOffset);

    uint64_t skip = 0;
    for (int c = firstColumn; c < columns; ++c) {
        const Slot& slot = slots_[static_cast<size_t>(c)];
        if (!IsText(slot.serialType)) skip += slot.length;
    }
    resume = dataStart + static_cast<size_t>(skip);
    return true;
}

int64_t CandidateParser::RowIdBefore(size_t headerSizeAt) const {
    // The cell's row id varint ends where the header size starts.
    uint64_t rowId = 0;
    if (VarintEndingAt(headerSizeAt, &rowId) == kNone) return 0;
    return static_cast<int64_t>(rowId);
}

CarvedRow& CandidateParser::NextRow() {
    if (used_ == out_.size()) out_.emplace_back();
    return out_[used_++];
}

void CandidateParser::Emit(size_t dataStart, int columns, int firstColumn, bool emptyLast, int64_t rowId,
                           size_t rowOffset) {
    CarvedRow& row = NextRow();
    row.page = pageNumber_;
    row.offset = rowOffset;
    std::vector<CarvedValue>& values = row.values;
    const size_t most = static_cast<size_t>(columns) + (emptyLast ? 1 : 0);
    if (values.size() < most) values.resize(most);
    size_t count = 0;
    for (int c = 0; c < columns; ++c) {
        const Slot& slot = slots_[static_cast<size_t>(c)];
        if (c == 0 && (firstColumn > 0 || slot.serialType == 0)) {
            values[count++].SetRowId(rowId);
            continue;
        }
        const uint8_t* bytes = in_.image + dataStart + slot.offset;
        if (in_.profile->dropTextWithZero && IsText(slot.serialType) &&
            std::memchr(bytes, 0, static_cast<size_t>(slot.length)) != nullptr)
            continue;
        DecodeInto(values[count++], slot.serialType, bytes, slot.length);
    }
    if (emptyLast) values[count++].SetNumber(kCarvedNull, -1);
    values.resize(count);
}
