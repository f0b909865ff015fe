#include "backup/mbdb_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/path_util.h"

namespace {

constexpr uint16_t kAbsentLength = 0xFFFF;
constexpr size_t kSizingSample = 1024;

// A cursor over the file image; every read checks the remaining length.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size, size_t position)
        : data_(data), size_(size), position_(position) {}

    size_t position() const { return position_; }
    bool atEnd() const { return position_ >= size_; }

    bool Read(uint64_t& value, size_t bytes) {
        if (size_ - position_ < bytes) return false;
        value = 0;
        for (size_t i = 0; i < bytes; ++i) value = (value << 8) | data_[position_ + i];
        position_ += bytes;
        return true;
    }
    template <typename T>
    bool ReadNumber(T& value) {
        uint64_t wide = 0;
        if (!Read(wide, sizeof(T))) return false;
        value = static_cast<T>(wide);
        return true;
    }
    bool ReadBytes(std::string& out, size_t length) {
        if (size_ - position_ < length) return false;
        out.assign(reinterpret_cast<const char*>(data_ + position_), length);
        position_ += length;
        return true;
    }
    // A record string: 0 and 0xFFFF mean absent.
    bool ReadString(std::string& out) {
        uint16_t length = 0;
        if (!ReadNumber(length)) return false;
        if (length == 0 || length == kAbsentLength) {
            out.clear();
            return true;
        }
        return ReadBytes(out, length);
    }
    // A property string: the length is taken as it stands.
    bool ReadPropertyString(std::string& out) {
        uint16_t length = 0;
        return ReadNumber(length) && ReadBytes(out, length);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_;
};

bool ParseRecord(ByteReader& reader, MbdbRecord& record) {
    uint8_t propertyCount = 0;
    if (!reader.ReadString(record.domain) || !reader.ReadString(record.relativePath) ||
        !reader.ReadString(record.linkTarget) || !reader.ReadString(record.dataHash) ||
        !reader.ReadString(record.encryptionKey) || !reader.ReadNumber(record.mode) ||
        !reader.ReadNumber(record.inode) || !reader.ReadNumber(record.userId) ||
        !reader.ReadNumber(record.groupId) || !reader.ReadNumber(record.lastModified) ||
        !reader.ReadNumber(record.lastAccessed) || !reader.ReadNumber(record.created) ||
        !reader.ReadNumber(record.size) || !reader.ReadNumber(record.protectionClass) ||
        !reader.ReadNumber(propertyCount))
        return false;
    record.properties.resize(propertyCount);
    for (auto& [name, value] : record.properties) {
        if (!reader.ReadPropertyString(name) || !reader.ReadPropertyString(value)) return false;
    }
    return true;
}

void Say(std::ostream* messages, const char* text) {
    if (messages) *messages << text;
}

void PutNumber(std::string& out, uint64_t value, size_t bytes) {
    for (size_t i = bytes; i-- > 0;) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutString(std::string& out, const std::string& text, bool absentWhenEmpty) {
    if (text.empty() && absentWhenEmpty) {
        PutNumber(out, kAbsentLength, 2);
        return;
    }
    PutNumber(out, text.size(), 2);
    out += text;
}

}  // namespace

MbdbParseResult ParseMbdb(const uint8_t* data, size_t size, std::ostream* messages) {
    MbdbParseResult result;
    if (!data || size == 0) {
        Say(messages, "Unable to parse mbdb file\n");
        return result;
    }
    if (size < sizeof kMbdbMagic || std::memcmp(data, kMbdbMagic, sizeof kMbdbMagic) != 0) {
        Say(messages, "Unable to identify this filetype\n");
        result.status = MbdbStatus::kWrongMagic;
        return result;
    }
    result.status = MbdbStatus::kParsed;
    ByteReader reader(data, size, sizeof kMbdbMagic);
    try {
        while (!reader.atEnd()) {
            const size_t start = reader.position();
            MbdbRecord record;
            if (!ParseRecord(reader, record)) {
                char line[64];
                std::snprintf(line, sizeof line, "Unable to parse record at offset 0x%zx!\n", start);
                Say(messages, line);
                result.truncated = true;
                result.badRecordOffset = start;
                break;
            }
            result.records.push_back(std::move(record));
            // Once the typical record size is known, room for the rest is
            // made in one step instead of by repeated doubling and moving.
            if (result.records.size() == kSizingSample) {
                const size_t average = (reader.position() - sizeof kMbdbMagic) / kSizingSample;
                result.records.reserve(size / std::max<size_t>(average, 1) + kSizingSample);
            }
        }
    } catch (const std::bad_alloc&) {
        Say(messages, "Allocation records Error!!\n");
        Say(messages, "Unable to parse mbdb record\n");
        result.status = MbdbStatus::kNoMemory;
    }
    return result;
}

MbdbParseResult ParseMbdbFile(const std::string& path, std::ostream* messages) {
    std::string contents;
    if (!platform::ReadWholeFile(path, contents)) contents.clear();
    return ParseMbdb(reinterpret_cast<const uint8_t*>(contents.data()), contents.size(), messages);
}

std::string EncodeMbdb(const std::vector<MbdbRecord>& records) {
    std::string out(kMbdbMagic, sizeof kMbdbMagic);
    for (const MbdbRecord& record : records) {
        PutString(out, record.domain, true);
        PutString(out, record.relativePath, true);
        PutString(out, record.linkTarget, true);
        PutString(out, record.dataHash, true);
        PutString(out, record.encryptionKey, true);
        PutNumber(out, record.mode, 2);
        PutNumber(out, record.inode, 8);
        PutNumber(out, record.userId, 4);
        PutNumber(out, record.groupId, 4);
        PutNumber(out, record.lastModified, 4);
        PutNumber(out, record.lastAccessed, 4);
        PutNumber(out, record.created, 4);
        PutNumber(out, record.size, 8);
        PutNumber(out, record.protectionClass, 1);
        PutNumber(out, record.properties.size(), 1);
        for (const auto& [name, value] : record.properties) {
            PutString(out, name, false);
            PutString(out, value, false);
        }
    }
    return out;
}
