#include "backup/file_description.h"

#include "backup/plist_reader.h"
#include "platform/text_codec.h"

namespace {

void TakeInteger(const PlistValue::Dictionary& entries, const char* key, int64_t& field) {
    const auto it = entries.find(key);
    if (it != entries.end() && it->second.is(PlistValue::Kind::Integer)) field = it->second.integer();
}

}  // namespace

bool DecodeFileDescription(const uint8_t* blob, size_t size, DBITEM_FileList& record) {
    PlistValue root;
    try {
        root = ReadPlist(blob, size);
    } catch (const Plist::Error&) {
        return false;
    }
    const PlistValue* objects = root.find("$objects");
    if (!objects || !objects->is(PlistValue::Kind::Array)) return false;

    for (const PlistValue& object : objects->array()) {
        if (!object.is(PlistValue::Kind::Dictionary)) continue;
        const PlistValue::Dictionary& entries = object.dictionary();
        TakeInteger(entries, "LastModified", record.lastModified);
        TakeInteger(entries, "LastStatusChange", record.lastStatusChange);
        TakeInteger(entries, "Birth", record.birth);
        TakeInteger(entries, "Size", record.size);
        break;
    }
    record.SetFileNameFromPath();
    record.time = static_cast<double>(record.birth);
    return true;
}
