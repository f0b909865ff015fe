#include "cli/plist_json.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base64.h"
#include "platform/text_codec.h"

namespace {

Json::Value Tagged(const char* tag, Json::Value value) {
    Json::Value object(Json::objectValue);
    object[tag] = std::move(value);
    return object;
}

}  // namespace

Json::Value PlistToJson(const PlistValue& value) {
    switch (value.kind()) {
        case PlistValue::Kind::Dictionary: {
            Json::Value object(Json::objectValue);
            for (const auto& [key, item] : value.dictionary())
                object[platform::SanitizeUtf8(key)] = PlistToJson(item);
            return object;
        }
        case PlistValue::Kind::Array: {
            Json::Value array(Json::arrayValue);
            for (const PlistValue& item : value.array()) array.append(PlistToJson(item));
            return array;
        }
        case PlistValue::Kind::String:
            if (platform::IsValidUtf8(value.string())) return Json::Value(value.string());
            return Tagged("$data", platform::Base64Encode(value.string()));
        case PlistValue::Kind::Integer: return Json::Value(Json::Int64{value.integer()});
        case PlistValue::Kind::Real: return Json::Value(value.real());
        case PlistValue::Kind::Boolean: return Json::Value(value.boolean());
        case PlistValue::Kind::Data: return Tagged("$data", platform::Base64Encode(value.data()));
        case PlistValue::Kind::Date: return Tagged("$date", Json::Int64{value.date().seconds});
    }
    return Json::Value();
}
