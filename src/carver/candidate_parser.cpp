#include "carver/candidate_parser.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace {

constexpr uint64_t kLongVarint = std::numeric_limits<uint64_t>::max();
constexpr size_t kNone = std::numeric_limits<size_t>::max();
constexpr int kLongCallColumns = 23;
constexpr int kCallGuidColumn = 18;
constexpr uint64_t kGuidSerialType = 85;  // a 36-byte text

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

void SetNumber(CarvedValue& value, uint32_t typeClass, int64_t number) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    value.typeClass = typeClass;
    value.text.assign(buffer, result.ptr);
    value.number = number;
}

// Decodes into `value`, whose text keeps its storage from an earlier row.
void DecodeInto(CarvedValue& value, uint64_t serialType, const uint8_t* p, uint64_t length) {
    const uint32_t typeClass = ClassOf(serialType);
    switch (serialType) {
    case 0:
        value.typeClass = typeClass;
        value.text.clear();
        value.number = -1;
        return;
    case 1: case 2: case 3: case 4: case 5: case 6:
        SetNumber(value, typeClass, BigEndianSigned(p, static_cast<size_t>(length)));
        return;
    case 7: {
        uint64_t bits = static_cast<uint64_t>(BigEndianSigned(p, 8));
        double real;
        std::memcpy(&real, &bits, sizeof real);
        // "%f", but independent of the process locale's decimal point.
        char buffer[400];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, real, std::chars_format::fixed, 6);
        value.typeClass = typeClass;
        value.text.assign(buffer, result.ptr);
        value.number = static_cast<int64_t>(bits);
        return;
    }
    case 8:
    case 9:
        value.typeClass = typeClass;
        value.text.assign(1, serialType == 8 ? '0' : '1');
        value.number = serialType == 8 ? 0 : 1;
        return;
    default:
        value.typeClass = typeClass;
        value.text.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
        value.number = -1;
        return;
    }
}

}  // namespace

CandidateParser::CandidateParser(const CarveScanInput& input, CarvedRowList& out)
    : in_(input), out_(out), used_(out.size()) {
    int widest = in_.columnCount;
    if (in_.schema->quirk == SchemaQuirk::kCallLayoutSwitch) widest = std::max(widest, kLongCallColumns);
    rules_ = in_.schema->RulesFor(widest);
    slots_.resize(static_cast<size_t>(widest) + 1);
    for (uint8_t anchor : in_.schema->anchors) anchorTable_[anchor] = 1;
    BeginPage();
}

void CandidateParser::BeginPage() {
    pageColumnCount_ = in_.columnCount;
    // Asked for 23 columns, the scan looks for the longer call layout from the start.
    longCallLayout_ = in_.schema->quirk == SchemaQuirk::kCallLayoutSwitch &&
                      in_.columnCount == kLongCallColumns;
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

bool CandidateParser::IsTextTableCandidate(size_t p) {
    uint64_t first = 0, second = 0;
    size_t n = ReadSerial(p + 2, first);
    if (n == 0 || ReadSerial(p + 2 + n, second) == 0) return false;
    auto smallBlob = [](uint64_t type) { return type >= 2 && type <= 12 && !(type & 1u); };
    if (smallBlob(first) || smallBlob(second)) return false;
    return !(first == 0 && second == 0);
}

AnchorOutcome CandidateParser::TryAnchor(size_t windowStart, size_t anchor, size_t& resume) {
    const CarveSchema& schema = *in_.schema;
    switch (schema.quirk) {
    case SchemaQuirk::kLengthBeforeAnchor: {
        if (anchor == 0) return AnchorOutcome::kBadLength;
        int lengthByte = static_cast<int8_t>(in_.image[anchor - 1]);
        if (lengthByte < 12) return AnchorOutcome::kBadLength;
        int64_t length = (lengthByte - 13) / 2;  // truncated toward zero
        return Parse(anchor, 2, length, resume) ? AnchorOutcome::kEmitted : AnchorOutcome::kRejected;
    }
    case SchemaQuirk::kTextTypeBeforeAnchor:
        for (size_t back = 1; back <= 4; ++back) {
            if (anchor < back) break;
            uint64_t type = 0;
            size_t n = ReadSerial(anchor - back, type);
            if (n == 0 || n >= 8 || !IsText(type)) continue;
            return ParseAt(anchor - back, 0, resume) ? AnchorOutcome::kEmitted : AnchorOutcome::kRejected;
        }
        return AnchorOutcome::kMoveOn;
    case SchemaQuirk::kTwoVarintsBack: {
        size_t first = VarintEndingAt(anchor, nullptr);
        if (first == kNone) return AnchorOutcome::kMoveOn;
        size_t second = VarintEndingAt(first, nullptr);
        if (second == kNone) return AnchorOutcome::kMoveOn;
        return ParseAt(second, 1, resume) ? AnchorOutcome::kEmitted : AnchorOutcome::kRejected;
    }
    default: {
        size_t start = schema.parseFromWindowStart ? windowStart : anchor;
        return ParseAt(start, schema.firstColumn, resume) ? AnchorOutcome::kEmitted
                                                          : AnchorOutcome::kRejected;
    }
    }
}

bool CandidateParser::ParseAt(size_t start, int firstColumn, size_t& resume) {
    return Parse(start, firstColumn, -1, resume);
}

bool CandidateParser::Parse(size_t start, int firstColumn, int64_t column1Length, size_t& resume) {
    const CarveSchema& schema = *in_.schema;
    const bool callSwitch = schema.quirk == SchemaQuirk::kCallLayoutSwitch;
    uint64_t offset = 0;
    if (column1Length >= 0) {
        slots_[1] = {13 + 2 * static_cast<uint64_t>(column1Length), 0,
                     static_cast<uint64_t>(column1Length)};
        offset = static_cast<uint64_t>(column1Length);
    }
    size_t pos = start;
    int column = firstColumn;
    bool lastWasLong = false;
    bool stopped = false;
    size_t dataStart = 0;
    // Long varints are passed over but still count as read, so a record
    // holding one comes out a value short.
    for (int read = 0; read < pageColumnCount_ - firstColumn; ++read) {
        uint64_t type = 0;
        size_t n = ReadSerial(pos, type);
        if (n == 0) return false;
        if (n >= 8) {
            pos += n;
            lastWasLong = true;
            continue;
        }
        lastWasLong = false;
        if (column == schema.stopColumn && !RuleAccepts(schema.stopUnless, type)) {
            // A longer layout of the same table: keep what was read and take
            // the data to start here.
            dataStart = pos;
            stopped = true;
            break;
        }
        pos += n;
        ColumnRule rule = static_cast<size_t>(column) < rules_.size() ? rules_[static_cast<size_t>(column)]
                                                                      : kRuleAny;
        if (callSwitch && column == kCallGuidColumn) {
            if (longCallLayout_) {
                rule = kRuleText36;
            } else if (type == kGuidSerialType) {
                longCallLayout_ = true;
                pageColumnCount_ = kLongCallColumns;
                ++stateGeneration_;
            }
        } else if (callSwitch && column == kCallGuidColumn + 1) {
            rule = longCallLayout_ ? kRuleAny : kRuleText36;
        }
        if (!RuleAccepts(rule, type)) return false;
        uint64_t length = LengthOf(type);
        if (type >= 12 && length > in_.pageSize) return false;
        if (static_cast<size_t>(column) >= slots_.size()) slots_.resize(static_cast<size_t>(column) + 1);
        slots_[static_cast<size_t>(column)] = {type, offset, length};
        offset += length;
        ++column;
    }
    if (!stopped) dataStart = pos;
    if (dataStart > in_.size || offset > in_.size - dataStart) return false;  // runs past the image

    int columns = std::min(column, pageColumnCount_);
    int64_t rowId = schema.rowIdBeforeHeader ? RowIdBefore(start) : 0;
    Emit(dataStart, columns, firstColumn, stopped ? schema.stopLeavesEmptyColumn : lastWasLong, rowId);

    uint64_t skip = 0;
    for (int c = firstColumn; c < columns; ++c) {
        const Slot& slot = slots_[static_cast<size_t>(c)];
        if (!IsText(slot.serialType)) skip += slot.length;
    }
    resume = dataStart + static_cast<size_t>(skip);
    return true;
}

int64_t CandidateParser::RowIdBefore(size_t start) const {
    // start - 1 holds column 0's serial type; before it the header size, and
    // before that the cell's row id.
    if (start < 1) return 0;
    size_t headerSize = VarintEndingAt(start - 1, nullptr);
    if (headerSize == kNone) return 0;
    uint64_t rowId = 0;
    if (VarintEndingAt(headerSize, &rowId) == kNone) return 0;
    return static_cast<int64_t>(rowId);
}

CarvedRow& CandidateParser::NextRow() {
    if (used_ == out_.size()) out_.emplace_back();
    return out_[used_++];
}

void CandidateParser::Emit(size_t dataStart, int columns, int firstColumn, bool emptyLast, int64_t rowId) {
    std::vector<CarvedValue>& values = NextRow().values;
    const size_t most = static_cast<size_t>(columns) + (emptyLast ? 1 : 0);
    if (values.size() < most) values.resize(most);
    size_t count = 0;
    for (int c = 0; c < columns; ++c) {
        const Slot& slot = slots_[static_cast<size_t>(c)];
        if (c == 0 && (firstColumn > 0 || slot.serialType == 0)) {
            CarvedValue& value = values[count++];
            SetNumber(value, kCarvedRowId, rowId);
            value.number = -1;  // the row id travels as text only
            continue;
        }
        const uint8_t* bytes = in_.image + dataStart + slot.offset;
        if (in_.schema->dropTextWithZero && IsText(slot.serialType) &&
            std::memchr(bytes, 0, static_cast<size_t>(slot.length)) != nullptr)
            continue;
        DecodeInto(values[count++], slot.serialType, bytes, slot.length);
    }
    if (emptyLast) {
        CarvedValue& value = values[count++];
        value.typeClass = kCarvedNull;
        value.text.clear();
        value.number = -1;
    }
    values.resize(count);
}
