#include "extract/system/address_book_person.h"

#include <algorithm>

#include "platform/text_codec.h"

namespace {

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

std::string JoinedPhones(const std::vector<std::wstring>& phones) {
    std::wstring joined;
    for (const std::wstring& phone : phones) {
        if (!joined.empty()) joined += L", ";
        joined += phone;
    }
    return Utf8(joined);
}

}  // namespace

void DBITEM_AdrBFriend::ListFields(RecordFieldList& fields) const {
    fields.push_back({"Email", Utf8(Email)});
    fields.push_back({"Address", Utf8(Address)});
    fields.push_back({"Url", Utf8(Url)});
    fields.push_back({"RowId", int64_t{RowId}});
    fields.push_back({"First", Utf8(First)});
    fields.push_back({"Last", Utf8(Last)});
    fields.push_back({"Middle", Utf8(Middle)});
    fields.push_back({"PrimaryPhone", Utf8(PrimaryPhone)});
    fields.push_back({"FirstPhonetic", Utf8(FirstPhonetic)});
    fields.push_back({"MiddlePhonetic", Utf8(MiddlePhonetic)});
    fields.push_back({"LastPhonetic", Utf8(LastPhonetic)});
    fields.push_back({"Organization", Utf8(Organization)});
    fields.push_back({"Department", Utf8(Department)});
    fields.push_back({"Note", Utf8(Note)});
    fields.push_back({"Birthday", Utf8(Birthday)});
    fields.push_back({"JobTitle", Utf8(JobTitle)});
    fields.push_back({"DisplayName", Utf8(DisplayName)});
    fields.push_back({"Phones", JoinedPhones(Phones)});
}

void DBITEM_AdrBFriend::SetMultiValue(int32_t property, int64_t slot, const std::wstring& value) {
    if (slot < 0 || slot >= kMultiValueSlots) return;
    MultiValues[property][static_cast<size_t>(slot)] = value;
}

namespace {

// Han, kana and Hangul: scripts whose names are written family name first,
// without blanks.
bool IsCjk(wchar_t c) {
    const auto code = static_cast<char32_t>(c);
    return (code >= 0x1100 && code <= 0x11FF) || (code >= 0x2E80 && code <= 0x9FFF) ||
           (code >= 0xA960 && code <= 0xA97F) || (code >= 0xAC00 && code <= 0xD7FF) ||
           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFF65 && code <= 0xFFDC) ||
           (code >= 0x20000 && code <= 0x3FFFF);
}

bool HasCjk(const std::wstring& text) { return std::any_of(text.begin(), text.end(), IsCjk); }

}  // namespace

std::wstring PersonFullName(const DBITEM_AdrBFriend& person) {
    const bool cjk = HasCjk(person.Last) || HasCjk(person.First) || HasCjk(person.Middle);
    const std::wstring* parts[3] = {&person.First, &person.Middle, &person.Last};
    if (cjk) std::swap(parts[0], parts[2]);
    std::wstring name;
    for (const std::wstring* part : parts) {
        if (part->empty()) continue;
        if (!name.empty() && !cjk) name += L' ';
        name += *part;
    }
    return name;
}

void CompleteDisplayName(DBITEM_AdrBFriend& person) {
    if (person.DisplayName.empty()) person.DisplayName = PersonFullName(person);
    if (person.DisplayName.empty()) person.DisplayName = person.Organization;
}

std::wstring PersonNameKey(const DBITEM_AdrBFriend& person) {
    return person.PrimaryPhone + person.First + person.Last;
}

std::wstring CarvedNameKey(const DBITEM_AdrBFriend& person) {
    return person.First + L'\x1F' + person.Last;
}

void CompleteFrom(DBITEM_AdrBFriend& person, const DBITEM_AdrBFriend& other) {
    for (auto field : {&DBITEM_AdrBFriend::PrimaryPhone, &DBITEM_AdrBFriend::Email, &DBITEM_AdrBFriend::Address,
                       &DBITEM_AdrBFriend::Url, &DBITEM_AdrBFriend::Organization, &DBITEM_AdrBFriend::JobTitle})
        if ((person.*field).empty()) person.*field = other.*field;
}

std::wstring WithoutNoBreakSpaces(const std::wstring& text) {
    std::wstring cleaned = text;
    cleaned.erase(std::remove(cleaned.begin(), cleaned.end(), L'\u00A0'), cleaned.end());
    return cleaned;
}
