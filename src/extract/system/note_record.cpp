#include "extract/system/note_record.h"

#include "platform/text_codec.h"

namespace {

constexpr size_t kHeadingCharacters = 16;
constexpr size_t kKeyCharacters = 256;

}  // namespace

void DBITEM_Note::SetHeading() {
    Heading = !Title.empty() ? Title : platform::Utf8ToWide(Body).substr(0, kHeadingCharacters);
}

void DBITEM_Note::ListFields(RecordFieldList& fields) const {
    fields.push_back({"RowId", int64_t{RowId}});
    fields.push_back({"Entity", int64_t{Entity}});
    fields.push_back({"Version", int64_t{Version}});
    fields.push_back({"OwnerId", int64_t{OwnerId}});
    fields.push_back({"CryptoInfo", std::string_view(CryptoInfo)});
    fields.push_back({"Body", std::string_view(Body)});
    fields.push_back({"NoteDataId", int64_t{NoteDataId}});
    fields.push_back({"Title", platform::WideToUtf8(Title)});
    fields.push_back({"Snippet", platform::WideToUtf8(Snippet)});
    fields.push_back({"CreationDate", CreationDate});
    std::string paths;
    for (const std::string& path : AttachmentPaths) paths += (paths.empty() ? "" : "\n") + path;
    fields.push_back({"AttachmentPaths", std::move(paths)});
    fields.push_back({"Identifier", std::string_view(Identifier)});
    fields.push_back({"Locked", int64_t{Locked}});
    fields.push_back({"RecentlyDeleted", int64_t{RecentlyDeleted}});
}

std::wstring NoteKey(const DBITEM_Note& note) {
    return std::to_wstring(note.OwnerId) + platform::Utf8ToWide(note.Body).substr(0, kKeyCharacters);
}
