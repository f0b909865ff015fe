#include "backup/plist_binary_reader.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_codec.h"

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kTrailerSize = 32;
// Far deeper than any real list; keeps recursion well inside the stack.
constexpr int kMaxDepth = 512;
// Seconds from 1970-01-01 to 2001-01-01, the epoch of binary dates.
constexpr double kCocoaEpochUnixSeconds = 978307200.0;

// A file may reference one object from many places, so a shared container is
// decoded once per reference. These budgets keep a hostile file (a chain of
// arrays each referencing the previous one twice) from costing exponential
// time or memory; a list without shared containers uses a fraction of them.
constexpr uint64_t kObjectsPerInputByte = 4;
constexpr uint64_t kObjectSlack = 1024;
constexpr uint64_t kContentBytesPerInputByte = 64;
constexpr uint64_t kContentSlack = 1 << 20;

enum Kind : uint8_t {
    kSimple = 0x0,     // 0x08 false, 0x09 true
    kInteger = 0x1,    // 2^n bytes
    kReal = 0x2,       // 2^n bytes: 4 float, 8 double
    kDate = 0x3,       // 8-byte double, seconds since 2001-01-01 UTC
    kData = 0x4,       // count bytes
    kAscii = 0x5,      // count single-byte characters
    kUtf16 = 0x6,      // count big-endian UTF-16 code units
    kUid = 0x8,        // n+1 bytes, returned as a string of them
    kArray = 0xA,      // count object references
    kDictionary = 0xD  // count key references, then count value references
};

uint64_t SaturatingBudget(size_t size, uint64_t perByte, uint64_t slack) {
    const uint64_t max = UINT64_MAX - slack;
    return (size > max / perByte ? max : size * perByte) + slack;
}

uint64_t ReadBigEndian(const uint8_t* p, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | p[i];
    return value;
}

// A lone surrogate becomes U+FFFD rather than failing the whole list.
std::string Utf16BigEndianToUtf8(const uint8_t* p, size_t units) {
    std::string out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        uint32_t unit = static_cast<uint32_t>(ReadBigEndian(p + 2 * i, 2));
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            uint32_t low = static_cast<uint32_t>(ReadBigEndian(p + 2 * (i + 1), 2));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                platform::AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        platform::AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    return out;
}

class BinaryDecoder {
public:
    BinaryDecoder(const uint8_t* data, size_t size) : data_(data) {
        if (size < kHeaderSize + kTrailerSize)
            throw Plist::Error("Plist: binary data shorter than header and trailer");
        const uint8_t* trailer = data + size - kTrailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        const uint64_t topObject = ReadBigEndian(trailer + 16, 8);
        const uint64_t tableOffset = ReadBigEndian(trailer + 24, 8);
        if (offsetSize_ == 0 || offsetSize_ > 8)
            throw Plist::Error("Plist: offset table entry size must be 1 to 8 bytes");
        if (refSize_ == 0 || refSize_ > 8)
            throw Plist::Error("Plist: object reference size must be 1 to 8 bytes");
        const size_t tableEnd = size - kTrailerSize;
        if (tableOffset < kHeaderSize || tableOffset > tableEnd)
            throw Plist::Error("Plist: offset table outside the data");
        objectAreaEnd_ = static_cast<size_t>(tableOffset);
        offsetTable_ = data + objectAreaEnd_;
        objectCount_ = (tableEnd - objectAreaEnd_) / offsetSize_;
        if (objectCount_ == 0) throw Plist::Error("Plist: offset table is empty");
        if (topObject >= objectCount_) throw Plist::Error("Plist: top object out of range");
        topObject_ = static_cast<size_t>(topObject);
        onPath_.assign(objectCount_, false);
        objectsLeft_ = SaturatingBudget(size, kObjectsPerInputByte, kObjectSlack);
        contentBytesLeft_ = SaturatingBudget(size, kContentBytesPerInputByte, kContentSlack);
    }

    PlistValue Decode() { return DecodeObject(topObject_); }

private:
    // A read position inside the object area.
    struct Cursor {
        size_t pos;
        size_t end;
        size_t Left() const { return end - pos; }
        void Need(size_t n) const {
            if (n > Left()) throw Plist::Error("Plist: object runs past the object area");
        }
        const uint8_t* Take(const uint8_t* data, size_t n) {
            Need(n);
            const uint8_t* p = data + pos;
            pos += n;
            return p;
        }
    };

    // Marks an object as being decoded, so a reference back to it is a cycle.
    class PathGuard {
    public:
        PathGuard(BinaryDecoder& decoder, size_t object) : decoder_(decoder), object_(object) {
            if (decoder.onPath_[object])
                throw Plist::Error("Plist: reference cycle at object " + std::to_string(object));
            if (decoder.depth_ >= kMaxDepth) throw Plist::Error("Plist: nesting too deep");
            decoder.onPath_[object] = true;
            ++decoder.depth_;
        }
        ~PathGuard() {
            decoder_.onPath_[object_] = false;
            --decoder_.depth_;
        }
        PathGuard(const PathGuard&) = delete;
        PathGuard& operator=(const PathGuard&) = delete;

    private:
        BinaryDecoder& decoder_;
        size_t object_;
    };

    Cursor CursorAt(size_t object) const {
        // Only the low 32 bits of an entry are kept.
        const uint64_t offset =
            ReadBigEndian(offsetTable_ + object * offsetSize_, offsetSize_) & 0xFFFFFFFFu;
        if (offset >= objectAreaEnd_)
            throw Plist::Error("Plist: object offset outside the object area");
        return Cursor{static_cast<size_t>(offset), objectAreaEnd_};
    }

    void ChargeContent(size_t bytes) {
        if (bytes > contentBytesLeft_) throw Plist::Error("Plist: too much data decoded");
        contentBytesLeft_ -= bytes;
    }

    // Integer body of 2^sizeLog2 bytes. 1, 2 and 4 bytes are unsigned, 8 bytes
    // two's complement; of 16 bytes the low 64 bits are kept.
    int64_t ReadInteger(Cursor& at, uint8_t sizeLog2) const {
        if (sizeLog2 > 4) throw Plist::Error("Plist: integer size not supported");
        const size_t width = size_t{1} << sizeLog2;
        const uint8_t* p = at.Take(data_, width);
        if (width == 16) p += 8;
        return static_cast<int64_t>(ReadBigEndian(p, width == 16 ? 8 : width));
    }

    // Low nibble below 15 is the count itself; 15 means an integer object follows.
    uint64_t ReadCount(Cursor& at, uint8_t low) const {
        if (low < 15) return low;
        const uint8_t marker = *at.Take(data_, 1);
        if ((marker >> 4) != kInteger) throw Plist::Error("Plist: count is not an integer");
        return static_cast<uint64_t>(ReadInteger(at, marker & 0x0F));
    }

    size_t ReadReference(Cursor& at) const {
        const uint64_t object = ReadBigEndian(at.Take(data_, refSize_), refSize_);
        if (object >= objectCount_) throw Plist::Error("Plist: object reference out of range");
        return static_cast<size_t>(object);
    }

    // Checks that count items of itemSize bytes fit, without overflow.
    static size_t Fit(const Cursor& at, uint64_t count, size_t itemSize) {
        if (count > at.Left() / itemSize)
            throw Plist::Error("Plist: object runs past the object area");
        return static_cast<size_t>(count);
    }

    PlistValue DecodeObject(size_t object) {
        if (objectsLeft_ == 0) throw Plist::Error("Plist: too many objects decoded");
        --objectsLeft_;
        Cursor at = CursorAt(object);
        const uint8_t marker = *at.Take(data_, 1);
        const uint8_t low = marker & 0x0F;
        switch (marker >> 4) {
            case kSimple:
                if (marker == 0x08) return PlistValue(false);
                if (marker == 0x09) return PlistValue(true);
                if (marker == 0x00)
                    throw Plist::Error("Plist: null byte encountered, unsure how to parse");
                if (marker == 0x0F)
                    throw Plist::Error("Plist: fill byte encountered, unsure how to parse");
                throw Plist::Error("Plist: unknown header " + std::to_string(marker));
            case kInteger: return PlistValue(ReadInteger(at, low));
            case kReal: return PlistValue(ReadReal(at, low));
            case kDate: return PlistValue(ReadDate(at));
            case kData: {
                const size_t count = Fit(at, ReadCount(at, low), 1);
                ChargeContent(count);
                const uint8_t* p = at.Take(data_, count);
                return PlistValue(PlistValue::Data(p, p + count));
            }
            case kAscii: {
                const size_t count = Fit(at, ReadCount(at, low), 1);
                ChargeContent(count);
                const uint8_t* p = at.Take(data_, count);
                return PlistValue(std::string(reinterpret_cast<const char*>(p), count));
            }
            case kUtf16: {
                const size_t units = Fit(at, ReadCount(at, low), 2);
                ChargeContent(2 * units);
                return PlistValue(Utf16BigEndianToUtf8(at.Take(data_, 2 * units), units));
            }
            case kUid: {
                const size_t width = size_t{low} + 1;
                const uint8_t* p = at.Take(data_, width);
                return PlistValue(std::string(reinterpret_cast<const char*>(p), width));
            }
            case kArray: return DecodeArray(object, at, low);
            case kDictionary: return DecodeDictionary(object, at, low);
            default: throw Plist::Error("This type is not supported");
        }
    }

    double ReadReal(Cursor& at, uint8_t sizeLog2) const {
        if (sizeLog2 == 2) {
            const uint32_t bits = static_cast<uint32_t>(ReadBigEndian(at.Take(data_, 4), 4));
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        if (sizeLog2 == 3) {
            const uint64_t bits = ReadBigEndian(at.Take(data_, 8), 8);
            double value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        throw Plist::Error("Plist: real size not supported");
    }

    Plist::Date ReadDate(Cursor& at) const {
        const uint64_t bits = ReadBigEndian(at.Take(data_, 8), 8);
        double cocoaSeconds;
        std::memcpy(&cocoaSeconds, &bits, sizeof cocoaSeconds);
        const double unixSeconds = cocoaSeconds + kCocoaEpochUnixSeconds;
        // NaN fails both comparisons.
        if (!(unixSeconds >= -0x1p63 && unixSeconds < 0x1p63))
            throw Plist::Error("Plist: date out of range");
        return Plist::Date{static_cast<int64_t>(unixSeconds)};
    }

    PlistValue DecodeArray(size_t object, Cursor& at, uint8_t low) {
        PathGuard guard(*this, object);
        const size_t count = Fit(at, ReadCount(at, low), refSize_);
        PlistValue::Array items;
        items.reserve(count);
        for (size_t i = 0; i < count; ++i) items.push_back(DecodeObject(ReadReference(at)));
        return PlistValue(std::move(items));
    }

    PlistValue DecodeDictionary(size_t object, Cursor& at, uint8_t low) {
        PathGuard guard(*this, object);
        const uint64_t count = ReadCount(at, low);
        Fit(at, count, 2 * refSize_);
        Cursor keys = at;
        Cursor values{at.pos + static_cast<size_t>(count) * refSize_, at.end};
        PlistValue::Dictionary entries;
        for (uint64_t i = 0; i < count; ++i) {
            PlistValue key = DecodeObject(ReadReference(keys));
            if (!key.is(PlistValue::Kind::String))
                throw Plist::Error("Error parsing dictionary.  Key can't be parsed as a string");
            // A repeated key keeps the later value.
            entries[key.string()] = DecodeObject(ReadReference(values));
        }
        return PlistValue(std::move(entries));
    }

    const uint8_t* data_;
    size_t objectAreaEnd_ = 0;  // offset table position; objects lie before it
    const uint8_t* offsetTable_ = nullptr;
    size_t offsetSize_ = 0;  // bytes per offset-table entry
    size_t refSize_ = 0;     // bytes per object reference
    size_t objectCount_ = 0;
    size_t topObject_ = 0;
    std::vector<bool> onPath_;  // objects being decoded, from the top down
    int depth_ = 0;             // containers being decoded
    uint64_t objectsLeft_ = 0;
    uint64_t contentBytesLeft_ = 0;
};

}  // namespace

PlistValue ReadBinaryPlist(const uint8_t* data, size_t size) {
    return BinaryDecoder(data, size).Decode();
}
