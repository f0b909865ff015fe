#include "carver/candidate_parser.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/text_codec.h"

namespace {

constexpr uint64_t kLongVarint = std::numeric_limits<uint64_t>::max();
constexpr size_t kNone = std::numeric_limits<size_t>::max();

uint32_t ClassOf(uint64_t serialType) {
    if (serialType <= 9) return static_cast<uint32_t>(serialType);
    return (serialType & 1u) ? kCarvedText : kCarvedBlob;
}

bool IsText(uint64_t serialType) { return serialType >= 13 && (serialType & 1u); }

// For each serial type byte: the rule bit that accepts it as a one-byte
// serial type (0 for bytes of 128 and up, which start longer varints), so
// that RuleAccepts(rule, type) is (rule & ruleBit[type]) != 0 for the
// one-byte types; the length of its value; and that length again when the
// value is no text (a scan resumes past such values).
struct OneByteTypes {
    ColumnRule ruleBit[256];
    uint8_t length[256];
    uint8_t fixedLength[256];
};
constexpr OneByteTypes MakeOneByteTypes() {
    OneByteTypes types{};
    for (unsigned type = 0; type < 128; ++type) {
        ColumnRule bit = 0;
        if (type <= 9)
            bit = static_cast<ColumnRule>(1u << type);
        else if (type == 10 || type == 11)
            bit = 0;  // reserved by SQLite
        else if (type & 1u)
            bit = static_cast<ColumnRule>(kRuleText | (type == 85 ? kRuleText36 : 0));
        else
            bit = kRuleBlob;
        types.ruleBit[type] = bit;
        const uint8_t fixed[10] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
        types.length[type] = static_cast<uint8_t>(type <= 9 ? fixed[type] : type >= 12 ? (type - 12) / 2 : 0);
        types.fixedLength[type] = type >= 13 && (type & 1u) ? 0 : types.length[type];
    }
    return types;
}
constexpr OneByteTypes kOneByteTypes = MakeOneByteTypes();

// The big-endian two's complement integer of 1, 2, 3, 4, 6 or 8 bytes at `p`.
int64_t BigEndianSigned(const uint8_t* p, size_t bytes) {
    uint64_t value = (p[0] & 0x80) ? ~uint64_t{0} : 0;
    for (size_t i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return static_cast<int64_t>(value);
}

// Decodes into `value`, a slot of a reused row; texts and blobs stay views.
void DecodeInto(CarvedValue& value, uint64_t serialType, const uint8_t* p, uint64_t length) {
    switch (serialType) {
    case 0:
        value.SetNumber(kCarvedNull, -1);
        return;
    case 1:
        value.SetNumber(kCarvedInt8, static_cast<int8_t>(p[0]));
        return;
    case 2:
        value.SetNumber(kCarvedInt16, static_cast<int16_t>((p[0] << 8) | p[1]));
        return;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        // Class 7 keeps the double's bits.
        value.SetNumber(static_cast<uint32_t>(serialType), BigEndianSigned(p, static_cast<size_t>(length)));
        return;
    case 8:
        value.SetNumber(kCarvedZero, 0);
        return;
    case 9:
        value.SetNumber(kCarvedOne, 1);
        return;
    default:
        value.SetView(ClassOf(serialType), p, static_cast<size_t>(length));
        return;
    }
}

constexpr uint8_t kEightZeros[8] = {};

uint64_t LoadBig64(const uint8_t* p) {
    uint64_t value;
    std::memcpy(&value, p, sizeof value);
    return __builtin_bswap64(value);
}

// How a value of each serial type is decoded with one 8-byte big-endian load
// at its start: integers (and the double's bits) are the load shifted right,
// sign and all, by what lies past them; the other classes take a fixed number.
struct ValueDecoding {
    uint32_t typeClass;
    uint8_t shift;
    bool isInteger;
    int64_t number;
};
struct ValueDecodings {
    ValueDecoding byType[128];
    ValueDecoding longBlob;
    ValueDecoding longText;
};
constexpr ValueDecodings MakeValueDecodings() {
    ValueDecodings decodings{};
    const uint8_t fixed[8] = {0, 1, 2, 3, 4, 6, 8, 8};
    for (unsigned type = 0; type < 128; ++type) {
        ValueDecoding& decoding = decodings.byType[type];
        decoding.typeClass = type <= 9 ? type : (type & 1u) ? uint32_t{kCarvedText} : uint32_t{kCarvedBlob};
        decoding.isInteger = type >= 1 && type <= 7;
        decoding.shift = static_cast<uint8_t>(decoding.isInteger ? 64 - 8 * fixed[type] : 0);
        decoding.number = type == 8 ? 0 : type == 9 ? 1 : -1;
    }
    decodings.longBlob = {kCarvedBlob, 0, false, -1};
    decodings.longText = {kCarvedText, 0, false, -1};
    return decodings;
}
constexpr ValueDecodings kValueDecodings = MakeValueDecodings();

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
    // Parse's one-byte path: the rules without the columns that need more
    // (the stop column; the switch column until the layout switched). A one-
    // byte text or blob is at most 57 bytes long, below any page size SQLite
    // writes; without a page size every type takes the full path.
    usablePageSize_ = sqlite_page::UsablePageSize(in_.image, in_.size, in_.pageSize);
    const bool pageSizeKnown = in_.pageSize >= 64;
    oneByteRules_ = rules_;
    switchedOneByteRules_ = switchedRules_;
    for (size_t c = 0; c < oneByteRules_.size(); ++c) {
        const bool special = static_cast<int>(c) == profile.stopColumn || !pageSizeKnown;
        if (special || static_cast<int>(c) == layout.column) oneByteRules_[c] = 0;
        if (special) switchedOneByteRules_[c] = 0;
    }
}

void CandidateParser::BeginPage(const PageSpan& page) {
    pageNumber_ = page.number;
    freedBudget_ = kFreedCellReadingsPerPage;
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
        slots_[1] = {13 + 2 * static_cast<uint32_t>(frame.column1Length), static_cast<uint32_t>(frame.column1Length),
                     0};
        offset = static_cast<uint64_t>(frame.column1Length);
    }
    const uint8_t* image = in_.image;
    // Past this a serial type cannot be read: the image's end, or the end an
    // exact header sets.
    const size_t readLimit = frame.exactHeaderEnd != 0 ? std::min(frame.exactHeaderEnd, in_.size) : in_.size;
    const ColumnRule* oneByteRules = switched_ ? switchedOneByteRules_.data() : oneByteRules_.data();
    Slot* slots = slots_.data();
    size_t pos = frame.start;
    int column = firstColumn;
    bool lastWasLong = false;
    bool stopped = false;
    size_t dataStart = 0;
    uint64_t skip = 0;  // the bytes of the values that are not texts
    // Long varints are passed over but still count as read, so a record
    // holding one comes out a value short.
    for (int read = 0; read < pageColumnCount_ - firstColumn; ++read) {
        {
            // Nearly every serial type: one byte that its column's rule takes.
            // Such a run is read in a loop of its own.
            const size_t runEnd =
                std::min(readLimit, pos + static_cast<size_t>(pageColumnCount_ - firstColumn - read));
            size_t at = pos;
            int c = column;
            uint64_t runOffset = offset;
            uint64_t runSkip = skip;
            while (at < runEnd) {
                const uint8_t byte = image[at];
                if (!(oneByteRules[c] & kOneByteTypes.ruleBit[byte])) break;
                const uint32_t length = kOneByteTypes.length[byte];
                slots[c] = {byte, length, runOffset};
                runOffset += length;
                runSkip += kOneByteTypes.fixedLength[byte];
                ++at;
                ++c;
            }
            if (at != pos) {
                read += static_cast<int>(at - pos);
                column = c;
                offset = runOffset;
                skip = runSkip;
                pos = at;
                lastWasLong = false;
                if (read >= pageColumnCount_ - firstColumn) break;
            }
        }
        if (pos >= readLimit) return false;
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
            oneByteRules = switchedOneByteRules_.data();
        } else {
            rule = c < rules_.size() ? rules_[c] : kRuleAny;
        }
        if (!RuleAccepts(rule, type)) return false;
        uint64_t length = sqlite_page::SerialTypeLength(type);
        if (type >= 12 && length > in_.pageSize) return false;
        if (c >= slots_.size()) {
            slots_.resize(c + 1);
            slots = slots_.data();
        }
        slots[c] = {static_cast<uint32_t>(type), static_cast<uint32_t>(length), offset};
        offset += length;
        if (!IsText(type)) skip += length;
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
    if (dataStart + offset > regionEnd_) return false;

    int columns = std::min(column, pageColumnCount_);
    if (!TextsClean(dataStart, firstColumn, columns)) return false;
    int64_t rowId = 0;
    if (profile.rowIdBeforeHeader) {
        size_t headerSizeAt = frame.headerSizeAt;
        if (frame.exactHeaderEnd == 0) {
            // start - 1 holds column 0's serial type; before it the header size.
            headerSizeAt = frame.start >= 1 ? VarintEndingAt(frame.start - 1, nullptr) : kNone;
        }
        rowId = headerSizeAt == kNone ? 0 : RowIdBefore(headerSizeAt);
    }
    Emit(dataStart, offset, columns, firstColumn, stopped ? profile.stopLeavesEmptyColumn : lastWasLong, rowId,
         frame.rowOffset);

    if (columns != column) {
        // A switch to a narrower layout than asked for: only its columns count.
        skip = 0;
        for (int c = firstColumn; c < columns; ++c) {
            const Slot& slot = slots_[static_cast<size_t>(c)];
            if (!IsText(slot.serialType)) skip += slot.length;
        }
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

bool CandidateParser::TextsClean(size_t dataStart, int firstColumn, int columns) const {
    if (!in_.profile->cleanText) return true;
    for (int c = firstColumn; c < columns; ++c) {
        const Slot& slot = slots_[static_cast<size_t>(c)];
        if (!IsText(slot.serialType)) continue;
        const std::string_view text(reinterpret_cast<const char*>(in_.image + dataStart + slot.offset), slot.length);
        // A text the profile leaves out for its zero byte is not judged.
        if (in_.profile->dropTextWithZero && text.find('\0') != std::string_view::npos) continue;
        for (unsigned char byte : text)
            if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F) return false;
        if (!platform::IsValidUtf8(text)) return false;
    }
    return true;
}

CarvedRow& CandidateParser::NextRow() {
    if (used_ == out_.size()) out_.emplace_back();
    return out_[used_++];
}

void CandidateParser::Emit(size_t dataStart, uint64_t dataBytes, int columns, int firstColumn, bool emptyLast,
                           int64_t rowId, size_t rowOffset) {
    CarvedRow& row = NextRow();
    row.page = pageNumber_;
    row.offset = rowOffset;
    row.partial = false;
    row.inferred.clear();
    std::vector<CarvedValue>& values = row.values;
    const size_t most = static_cast<size_t>(columns) + (emptyLast ? 1 : 0);
    if (values.size() < most) values.resize(most);
    CarvedValue* value = values.data();
    const uint8_t* data = in_.image + dataStart;
    const bool dropTextWithZero = in_.profile->dropTextWithZero;
    // Whether 8 bytes can be read at every value's start, so that numbers are
    // read with one load whatever their length.
    const bool wholeLoads = in_.size - dataStart >= dataBytes + 8;
    int c = 0;
    if (columns > 0 && (firstColumn > 0 || slots_[0].serialType == 0)) {
        (value++)->SetRowId(rowId);
        c = 1;
    }
    if (wholeLoads && !dropTextWithZero) {
        for (; c < columns; ++c) {
            const Slot& slot = slots_[static_cast<size_t>(c)];
            const uint8_t* bytes = data + slot.offset;
            const ValueDecoding& decoding = slot.serialType < 128 ? kValueDecodings.byType[slot.serialType]
                                            : (slot.serialType & 1u) ? kValueDecodings.longText
                                                                     : kValueDecodings.longBlob;
            // Only numbers are read here: the bytes of texts and blobs are
            // left for whoever reads the row (one more load would fetch them now).
            const uint8_t* from = decoding.isInteger ? bytes : kEightZeros;
            const int64_t loaded = static_cast<int64_t>(LoadBig64(from)) >> decoding.shift;
            (value++)->SetDecoded(decoding.typeClass, decoding.isInteger ? loaded : decoding.number, bytes,
                                  slot.length);
        }
    }
    // Near the image's end, or where texts holding a zero byte are left out.
    for (; c < columns; ++c) {
        const Slot& slot = slots_[static_cast<size_t>(c)];
        const uint8_t* bytes = data + slot.offset;
        if (dropTextWithZero && IsText(slot.serialType) &&
            std::memchr(bytes, 0, static_cast<size_t>(slot.length)) != nullptr)
            continue;
        DecodeInto(*value++, slot.serialType, bytes, slot.length);
    }
    if (emptyLast) (value++)->SetNumber(kCarvedNull, -1);
    const size_t count = static_cast<size_t>(value - values.data());
    if (count != values.size()) values.resize(count);
}
