#include "cli/plist_json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Length of the well-formed UTF-8 sequence at text[i], or 0 when there is
// none (overlong forms, surrogates and values past U+10FFFF included).
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string RepairUtf8(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

Json::Value Tagged(const char* tag, Json::Value value) {
    Json::Value object(Json::objectValue);
    object[tag] = std::move(value);
    return object;
}

std::string Base64Encode(std::string_view bytes) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const auto at = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = at(i) << 16;
        if (i + 1 < bytes.size()) group |= at(i + 1) << 8;
        if (i + 2 < bytes.size()) group |= at(i + 2);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
    }
    return out;
}

}  // namespace

Json::Value PlistToJson(const PlistValue& value) {
    switch (value.kind()) {
        case PlistValue::Kind::Dictionary: {
            Json::Value object(Json::objectValue);
            for (const auto& [key, item] : value.dictionary())
                object[IsValidUtf8(key) ? key : RepairUtf8(key)] = PlistToJson(item);
            return object;
        }
        case PlistValue::Kind::Array: {
            Json::Value array(Json::arrayValue);
            for (const PlistValue& item : value.array()) array.append(PlistToJson(item));
            return array;
        }
        case PlistValue::Kind::String:
            if (IsValidUtf8(value.string())) return Json::Value(value.string());
            return Tagged("$data", Base64Encode(value.string()));
        case PlistValue::Kind::Integer: return Json::Value(Json::Int64{value.integer()});
        case PlistValue::Kind::Real: return Json::Value(value.real());
        case PlistValue::Kind::Boolean: return Json::Value(value.boolean());
        case PlistValue::Kind::Data: {
            const PlistValue::Data& bytes = value.data();
            return Tagged("$data", Base64Encode(std::string_view(
                                       reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        }
        case PlistValue::Kind::Date: return Tagged("$date", Json::Int64{value.date().seconds});
    }
    return Json::Value();
}
