#include "extract/system/attributed_body.h"

#include <cstdint>

#include "platform/text_codec.h"

namespace {

constexpr std::string_view kStringClass = "NSString";
// Between the class name and the string's type character come the class
// version and a reference or two: a few bytes, never more than this.
constexpr size_t kMostBytesBeforeString = 8;

uint8_t Byte(std::string_view blob, size_t at) { return static_cast<uint8_t>(blob[at]); }

// A typed-stream integer: one byte up to 127, or 0x81 and two bytes, or 0x82
// and four bytes, little-endian. False when it is none of these or is cut.
bool ReadLength(std::string_view blob, size_t& at, uint64_t& length) {
    if (at >= blob.size()) return false;
    const uint8_t first = Byte(blob, at++);
    size_t width = 0;
    if (first < 0x80) {
        length = first;
        return true;
    }
    if (first == 0x81) width = 2;
    else if (first == 0x82) width = 4;
    else return false;
    if (blob.size() - at < width) return false;
    length = 0;
    for (size_t i = 0; i < width; ++i) length |= static_cast<uint64_t>(Byte(blob, at + i)) << (8 * i);
    at += width;
    return true;
}

}  // namespace

std::string AttributedBodyText(std::string_view blob) {
    const size_t name = blob.find(kStringClass);
    if (name == std::string_view::npos) return std::string();
    const size_t after = name + kStringClass.size();
    const size_t type = blob.find('+', after);
    if (type == std::string_view::npos || type - after > kMostBytesBeforeString) return std::string();
    size_t at = type + 1;
    uint64_t length = 0;
    if (!ReadLength(blob, at, length) || length > blob.size() - at) return std::string();
    return platform::SanitizeUtf8(blob.substr(at, static_cast<size_t>(length)));
}
