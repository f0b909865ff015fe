#include "plist_writer.h"

#include <charconv>
#include <cstring>
#include <ctime>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/base64.h"

namespace {

constexpr int64_t kCocoaEpochUnixSeconds = 978307200;

// ---- XML -------------------------------------------------------------------

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string FormatReal(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatDate(Plist::Date date) {
    const time_t seconds = static_cast<time_t>(date.seconds);
    std::tm fields{};
    if (!gmtime_r(&seconds, &fields)) throw std::runtime_error("date out of range");
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &fields);
    return buffer;
}

void WriteXmlValue(const PlistValue& value, const std::string& indent, std::string& out) {
    out += indent;
    switch (value.kind()) {
        case PlistValue::Kind::Dictionary:
            out += "<dict>\n";
            for (const auto& [key, item] : value.dictionary()) {
                out += indent + "\t<key>" + Escape(key) + "</key>\n";
                WriteXmlValue(item, indent + "\t", out);
            }
            out += indent + "</dict>\n";
            return;
        case PlistValue::Kind::Array:
            out += "<array>\n";
            for (const PlistValue& item : value.array()) WriteXmlValue(item, indent + "\t", out);
            out += indent + "</array>\n";
            return;
        case PlistValue::Kind::String:
            out += "<string>" + Escape(value.string()) + "</string>\n";
            return;
        case PlistValue::Kind::Integer:
            out += "<integer>" + std::to_string(value.integer()) + "</integer>\n";
            return;
        case PlistValue::Kind::Real:
            out += "<real>" + FormatReal(value.real()) + "</real>\n";
            return;
        case PlistValue::Kind::Boolean: out += value.boolean() ? "<true/>\n" : "<false/>\n"; return;
        case PlistValue::Kind::Data: {
            // Wrapped like real files, so readers must skip the line breaks.
            const std::string text = platform::Base64Encode(value.data());
            out += "<data>\n";
            for (size_t i = 0; i < text.size(); i += 68) out += indent + text.substr(i, 68) + "\n";
            out += indent + "</data>\n";
            return;
        }
        case PlistValue::Kind::Date:
            out += "<date>" + FormatDate(value.date()) + "</date>\n";
            return;
    }
}

// ---- Binary ----------------------------------------------------------------

void AppendBigEndian(std::string& out, uint64_t value, size_t width) {
    for (size_t i = width; i-- > 0;) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

size_t WidthFor(uint64_t max) {
    size_t width = 1;
    while (width < 8 && (max >> (8 * width)) != 0) ++width;
    return width;
}

std::string EncodeInteger(int64_t value) {
    std::string out;
    if (value < 0 || value > 0xFFFFFFFF) {
        out += '\x13';
        AppendBigEndian(out, static_cast<uint64_t>(value), 8);
    } else {
        const size_t width = value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : 4;
        out += static_cast<char>(0x10 | (width == 1 ? 0 : width == 2 ? 1 : 2));
        AppendBigEndian(out, static_cast<uint64_t>(value), width);
    }
    return out;
}

// Marker with the count in its low four bits, or 0xF and an integer after it.
std::string EncodeHead(uint8_t kind, size_t count) {
    std::string out(1, static_cast<char>((kind << 4) | (count < 15 ? count : 0xF)));
    if (count >= 15) out += EncodeInteger(static_cast<int64_t>(count));
    return out;
}

// Lenient: a byte that starts no valid sequence stands for itself.
std::vector<uint16_t> Utf8ToUtf16(const std::string& text) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i < text.size();) {
        const uint8_t lead = static_cast<uint8_t>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        uint32_t cp = lead;
        if (length > 1 && i + length <= text.size()) {
            cp = lead & (0xFF >> (length + 1));
            for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        } else if (length > 1) {
            units.push_back(lead);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(cp));
        }
        i += length;
    }
    return units;
}

// Collects objects, then lays them out with the smallest reference and
// offset widths. Scalars are stored once and shared, as real writers do.
class BinaryBuilder {
public:
    size_t String(const std::string& text) {
        bool ascii = true;
        for (char c : text) ascii = ascii && static_cast<uint8_t>(c) < 0x80;
        if (ascii) return Scalar(EncodeHead(0x5, text.size()) + text);
        const std::vector<uint16_t> units = Utf8ToUtf16(text);
        std::string encoded = EncodeHead(0x6, units.size());
        for (uint16_t unit : units) AppendBigEndian(encoded, unit, 2);
        return Scalar(encoded);
    }
    size_t Integer(int64_t value) { return Scalar(EncodeInteger(value)); }
    size_t Uid(uint64_t value) {
        const size_t width = WidthFor(value);
        std::string encoded(1, static_cast<char>(0x80 | (width - 1)));
        AppendBigEndian(encoded, value, width);
        return Scalar(encoded);
    }
    size_t Array(std::vector<size_t> items) {
        std::string head = EncodeHead(0xA, items.size());
        return Container(std::move(head), std::move(items));
    }
    size_t Dictionary(const std::vector<std::pair<size_t, size_t>>& entries) {
        std::vector<size_t> refs;
        for (const auto& entry : entries) refs.push_back(entry.first);
        for (const auto& entry : entries) refs.push_back(entry.second);
        return Container(EncodeHead(0xD, entries.size()), std::move(refs));
    }

    size_t Value(const PlistValue& value) {
        switch (value.kind()) {
            case PlistValue::Kind::Dictionary: {
                std::vector<std::pair<size_t, size_t>> entries;
                for (const auto& [key, item] : value.dictionary())
                    entries.emplace_back(String(key), Value(item));
                return Dictionary(entries);
            }
            case PlistValue::Kind::Array: {
                std::vector<size_t> items;
                for (const PlistValue& item : value.array()) items.push_back(Value(item));
                return Array(std::move(items));
            }
            case PlistValue::Kind::String: return String(value.string());
            case PlistValue::Kind::Integer: return Integer(value.integer());
            case PlistValue::Kind::Real: return Scalar(EncodeDouble('\x23', value.real()));
            case PlistValue::Kind::Boolean: return Scalar(value.boolean() ? "\x09" : "\x08");
            case PlistValue::Kind::Data: {
                const PlistValue::Data& bytes = value.data();
                return Scalar(EncodeHead(0x4, bytes.size()) +
                              std::string(bytes.begin(), bytes.end()));
            }
            case PlistValue::Kind::Date:
                return Scalar(EncodeDouble(
                    '\x33', static_cast<double>(value.date().seconds - kCocoaEpochUnixSeconds)));
        }
        throw std::logic_error("unknown plist kind");
    }

    std::string Finish(size_t top) const {
        const size_t refSize = WidthFor(objects_.size() - 1);
        std::string out = "bplist00";
        std::vector<uint64_t> offsets;
        for (const Object& object : objects_) {
            offsets.push_back(out.size());
            out += object.head;
            for (size_t ref : object.refs) AppendBigEndian(out, ref, refSize);
        }
        const uint64_t tableOffset = out.size();
        const size_t offsetSize = WidthFor(offsets.back());
        for (uint64_t offset : offsets) AppendBigEndian(out, offset, offsetSize);
        out.append(6, '\0');
        out += static_cast<char>(offsetSize);
        out += static_cast<char>(refSize);
        AppendBigEndian(out, objects_.size(), 8);
        AppendBigEndian(out, top, 8);
        AppendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    struct Object {
        std::string head;          // marker, count and any inline content
        std::vector<size_t> refs;  // object numbers written after the head
    };

    static std::string EncodeDouble(char marker, double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        std::string out(1, marker);
        AppendBigEndian(out, bits, 8);
        return out;
    }

    size_t Scalar(const std::string& encoded) {
        auto [it, added] = scalars_.emplace(encoded, objects_.size());
        if (added) objects_.push_back(Object{encoded, {}});
        return it->second;
    }

    size_t Container(std::string head, std::vector<size_t> refs) {
        objects_.push_back(Object{std::move(head), std::move(refs)});
        return objects_.size() - 1;
    }

    std::vector<Object> objects_;
    std::map<std::string, size_t> scalars_;  // encoded scalar -> object number
};

}  // namespace

std::string WriteXmlPlist(const PlistValue& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    WriteXmlValue(root, "", out);
    out += "</plist>\n";
    return out;
}

std::string WriteBinaryPlist(const PlistValue& root) {
    BinaryBuilder builder;
    const size_t top = builder.Value(root);
    return builder.Finish(top);
}

std::string WriteMbFileArchive(const MbFileFields& fields) {
    // Object numbers inside "$objects", which the UIDs refer to.
    constexpr uint64_t kFileIndex = 1;
    constexpr uint64_t kPathIndex = 2;
    constexpr uint64_t kClassIndex = 3;
    constexpr uint64_t kKeyIndex = 4;
    constexpr uint64_t kKeyClassIndex = 5;
    constexpr int64_t kMobileUserId = 501;

    BinaryBuilder b;
    std::vector<std::pair<size_t, size_t>> entries = {
        {b.String("$class"), b.Uid(kClassIndex)},
        {b.String("RelativePath"), b.Uid(kPathIndex)},
        {b.String("Birth"), b.Integer(fields.birth)},
        {b.String("LastModified"), b.Integer(fields.lastModified)},
        {b.String("LastStatusChange"), b.Integer(fields.lastStatusChange)},
        {b.String("Size"), b.Integer(fields.size)},
        {b.String("Mode"), b.Integer(fields.mode)},
        {b.String("InodeNumber"),
         b.Integer(int64_t{1000} + static_cast<int64_t>(fields.relativePath.size()))},
        {b.String("UserID"), b.Integer(kMobileUserId)},
        {b.String("GroupID"), b.Integer(kMobileUserId)},
        {b.String("ProtectionClass"), b.Integer(fields.protectionClass)},
        {b.String("Flags"), b.Integer(0)},
    };
    if (!fields.encryptionKey.empty()) entries.push_back({b.String("EncryptionKey"), b.Uid(kKeyIndex)});
    const size_t file = b.Dictionary(entries);
    const size_t path = b.String(fields.relativePath);
    const size_t classInfo = b.Dictionary({
        {b.String("$classname"), b.String("MBFile")},
        {b.String("$classes"), b.Array({b.String("MBFile"), b.String("NSObject")})},
    });
    std::vector<size_t> objects = {b.String("$null"), file, path, classInfo};
    if (!fields.encryptionKey.empty()) {
        objects.push_back(b.Dictionary({
            {b.String("$class"), b.Uid(kKeyClassIndex)},
            {b.String("NS.data"), b.Value(PlistValue(fields.encryptionKey))},
        }));
        objects.push_back(b.Dictionary({
            {b.String("$classname"), b.String("NSMutableData")},
            {b.String("$classes"), b.Array({b.String("NSMutableData"), b.String("NSData"), b.String("NSObject")})},
        }));
    }
    const size_t top = b.Dictionary({{b.String("root"), b.Uid(kFileIndex)}});
    const size_t archive = b.Dictionary({
        {b.String("$version"), b.Integer(100000)},
        {b.String("$archiver"), b.String("NSKeyedArchiver")},
        {b.String("$top"), top},
        {b.String("$objects"), b.Array(std::move(objects))},
    });
    return b.Finish(archive);
}
