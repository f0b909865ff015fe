#include "backup/file_description.h"

#include "backup/plist_reader.h"
#include "platform/text_codec.h"

namespace {

void TakeInteger(const PlistValue::Dictionary& entries, const char* key, int64_t& field) {
    const auto it = entries.find(key);
    if (it != entries.end() && it->second.is(PlistValue::Kind::Integer)) field = it->second.integer();
}

// The object a keyed archive's reference names: the reference is a UID,
// which the reader gives as its big-endian bytes.
const PlistValue* Referenced(const PlistValue::Array& objects, const PlistValue& reference) {
    if (!reference.is(PlistValue::Kind::String)) return nullptr;
    const std::string& bytes = reference.string();
    if (bytes.empty() || bytes.size() > 4) return nullptr;
    size_t index = 0;
    for (unsigned char byte : bytes) index = (index << 8) | byte;
    return index < objects.size() ? &objects[index] : nullptr;
}

// The archive's root object: the one "$top" names, else the first dictionary.
const PlistValue* RootObject(const PlistValue& archive) {
    const PlistValue* objects = archive.find("$objects");
    if (!objects || !objects->is(PlistValue::Kind::Array)) return nullptr;
    const PlistValue* top = archive.find("$top");
    const PlistValue* rootReference = top ? top->find("root") : nullptr;
    if (rootReference) {
        const PlistValue* root = Referenced(objects->array(), *rootReference);
        if (root && root->is(PlistValue::Kind::Dictionary)) return root;
    }
    for (const PlistValue& object : objects->array())
        if (object.is(PlistValue::Kind::Dictionary)) return &object;
    return nullptr;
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

bool DecodeFileEncryption(const uint8_t* blob, size_t size, FileEncryptionFacts& facts) {
    facts = FileEncryptionFacts{};
    PlistValue archive;
    try {
        archive = ReadPlist(blob, size);
    } catch (const Plist::Error&) {
        return false;
    }
    const PlistValue* root = RootObject(archive);
    if (!root) return false;
    const PlistValue::Array& objects = archive.find("$objects")->array();
    TakeInteger(root->dictionary(), "Size", facts.size);
    const PlistValue* key = root->find("EncryptionKey");
    // The key is archived data: a reference to an NSData object holding its
    // bytes under "NS.data" (itself data, or a reference to it).
    for (int hops = 0; key && hops < 3; ++hops) {
        if (key->is(PlistValue::Kind::Data)) {
            facts.archivedKey = key->data();
            break;
        }
        if (key->is(PlistValue::Kind::Dictionary))
            key = key->find("NS.data");
        else
            key = Referenced(objects, *key);
    }
    return true;
}
