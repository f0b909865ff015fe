#include "view/row_content.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "categories/category_registry.h"
#include "categories/record_names.h"
#include "export/html_text.h"
#include "extract/system/address_book_person.h"
#include "extract/system/call_duration_text.h"
#include "extract/system/calendar_record.h"
#include "extract/system/call_history_record.h"
#include "extract/system/call_outcome.h"
#include "extract/system/message_records.h"
#include "extract/system/note_record.h"
#include "extract/system/record_time_text.h"
#include "extract/system/voice_memo_record.h"
#include "platform/text_codec.h"
#include "config/language_text.h"
#include "view/contact_label_text.h"
#include "view/file_size_caption.h"
#include "view/partner_list_filter.h"

namespace {

// Related names ("mother", "partner") of an address-book person.
constexpr int32_t kPropertyRelatedNames = 23;

const std::wstring& TextOf(const std::wstring* text) {
    static const std::wstring kEmpty;
    return text ? *text : kEmpty;
}

// An item's own text, kept as UTF-8, for a row.
std::wstring WideOf(const std::string* utf8) { return utf8 ? platform::Utf8ToWide(*utf8) : std::wstring(); }

std::wstring RichText(const std::wstring& text) {
    return platform::Utf8ToWide(HtmlTextWithBreaks(text));
}
std::wstring RichText(const std::string& utf8) { return RichText(platform::Utf8ToWide(utf8)); }

// A link whose text is the file's shown name; the view maps the text back.
std::wstring FileLink(const std::wstring& name) {
    const std::string escaped = HtmlText(name);
    return platform::Utf8ToWide("<a href=\"" + escaped + "\">" + escaped + "</a>");
}

std::wstring Joined(const std::vector<std::wstring>& values, size_t from) {
    std::wstring text;
    for (size_t i = from; i < values.size(); ++i) text += (text.empty() ? L"" : L"; ") + values[i];
    return text;
}

const std::string* NewestItemText(const FriendItem& partner) {
    const BaseItem* newest = nullptr;
    for (const BaseItem* item : partner.items)
        if (!newest || item->time >= newest->time) newest = item;
    return newest ? newest->subtitle : nullptr;
}

std::wstring SenderName(const BaseItem& item) {
    if (item.sender) return RowName(*item.sender);
    if (item.conversation) return RecordName(*item.conversation);
    return std::wstring();
}

void AddFileRow(RowContent& row, const BaseItem& item, const char* nameControl, const char* timeControl) {
    const std::wstring& name = TextOf(item.title);
    row.texts.push_back({nameControl, name});
    row.texts.push_back({timeControl, RecordDateTimeText(item.time)});
    row.file = item.subtitle ? *item.subtitle : std::string();
    if (!row.file.empty()) row.links.push_back({name, row.file});
}

// The attachment line of a message: its files' names and their total size.
// A carved message's files are unknown beyond that it had some.
void AddAttachmentLine(RowContent& row, const DBITEM_Message& message) {
    if (!message.Attachments && !(message.HasAttachments && message.Text.empty())) return;
    row.attachment = true;
    std::wstring names;
    int64_t bytes = 0;
    if (message.Attachments)
        for (const MessageAttachment& file : *message.Attachments) {
            names += (names.empty() ? L"" : L", ") + platform::Utf8ToWide(file.name);
            bytes += file.bytes;
        }
    if (names.empty()) names = LanguageText(L"Annex");
    // The caption's size without the name and its brackets: "1.50 KB".
    std::wstring size;
    if (bytes > 0) {
        size = FileSizeCaption(std::wstring(), static_cast<uint64_t>(bytes));
        if (size.size() >= 2 && size.front() == L'(' && size.back() == L')') size = size.substr(1, size.size() - 2);
    }
    row.texts.push_back({"attachName", names});
    row.texts.push_back({"attachSize", size});
}

RowContent CallRow(const DBITEM_CallHistory& call) {
    const CallOutcome outcome = OutcomeOf(call);
    RowContent row;
    row.layout = "Item_CallRecord.xml";
    row.deleted = call.deleted != 0;
    row.texts = {
        {"IText_id", RecordName(call)},
        {"IText_lastmsg", call.ZADDRESS},
        {"IText_type", LanguageText(KeysOf(outcome).rowType)},
        {"IText_count", CallDurationText(call)},
        {"IText_location", CallLocationText(call.ZLOCATION)},
        {"IText_time", RecordDateTimeText(call.time)},
    };
    return row;
}

// A note's marks: deleted in words, and locked (its text is encrypted).
void AddNoteMarks(RowContent& row, const DBITEM_Note& note) {
    row.deleted = note.deleted != 0;
    row.texts.push_back({"deletedTag", LanguageText(L"DeletedTag")});
    row.texts.push_back({"lockedTag", LanguageText(L"NoteLocked")});
    row.shown.push_back({"lockedTag", note.Locked != 0});
}

RowContent NoteListRow(const DBITEM_Note& note) {
    RowContent row;
    row.layout = "Item_Memo_L.xml";
    row.texts = {{"IText_id", note.Heading},
                 {"IText_lastmsg_memo", OneLine(platform::Utf8ToWide(note.Body))},
                 {"IText_time_l_memo", RecordDateTimeText(note.time)}};
    AddNoteMarks(row, note);
    return row;
}

// The note's text, then its attachments, each a link that opens the file.
RowContent NoteCard(const DBITEM_Note& note) {
    RowContent row;
    row.layout = "Item_Memo.xml";
    std::wstring text = RichText(note.Body);
    for (const std::string& path : note.AttachmentPaths) {
        const std::wstring name = platform::Utf8ToWide(path.substr(path.rfind('/') + 1));
        text += (text.empty() ? L"" : L"<br>") + FileLink(name);
        row.links.push_back({name, path});
    }
    row.texts = {{"IText_time_r_memo", RecordDateTimeText(note.time)}, {"rhEdit_msg_memo", text}};
    AddNoteMarks(row, note);
    return row;
}

// What a deleted recording's row says of it: waiting in the app's "Recently
// Deleted", or recovered from the store's free space.
std::wstring RecordingDeletedText(const DBITEM_NoteVoice& recording) {
    if (!recording.deleted) return std::wstring();
    return LanguageText(recording.RecentlyDeleted() ? L"VoiceMemoRecentlyDeleted" : L"DeletedTag");
}

RowContent RecordingRow(const DBITEM_NoteVoice& recording) {
    RowContent row;
    row.layout = "Item_NoteVoice.xml";
    row.deleted = recording.deleted != 0;
    row.texts = {
        {"IText_id", RecordName(recording)},
        {"IText_time", RecordDateTimeText(recording.time)},
        {"IText_count", RecordingDurationText(recording.Duration)},
        {"IText_lastmsg", platform::Utf8ToWide(recording.FileName)},
        {"IText_type", RecordingDeletedText(recording)},
    };
    return row;
}

// The card of a recording: its title, length, label and audio file, a link
// that opens it when the backup holds it (an encrypted backup's audio is
// decrypted through the category when it is opened).
RowContent RecordingCard(const DBITEM_NoteVoice& recording) {
    RowContent row;
    row.layout = "Item_Memo.xml";
    std::wstring lines = RecordName(recording);
    const std::wstring duration = RecordingDurationText(recording.Duration);
    if (!duration.empty()) lines += L"\n" + duration;
    if (!recording.Label.empty() && recording.Label != recording.Title) lines += L"\n" + recording.Label;
    const std::wstring deleted = RecordingDeletedText(recording);
    if (!deleted.empty()) lines += L"\n" + deleted;
    std::wstring markup = RichText(lines);
    const std::wstring file = platform::Utf8ToWide(recording.FileName);
    if (!file.empty()) {
        const bool readable = recording.Audio.known();
        markup += L"<br>" + (readable ? FileLink(file) : platform::Utf8ToWide(HtmlText(file)));
        if (readable) {
            row.file = recording.AudioPath;
            row.links.push_back({file, recording.AudioPath});
        }
    }
    row.texts = {{"IText_time_r_memo", RecordDateTimeText(recording.time)}, {"rhEdit_msg_memo", markup}};
    return row;
}

// The labels and values of a labelled list, one a line: the card shows the
// two columns side by side, so that each label stands beside its value.
struct LabelledLines {
    std::wstring labels;
    std::wstring values;

    void Add(const std::wstring& label, const std::wstring& value) {
        if (value.empty()) return;
        if (!values.empty()) {
            labels += L'\n';
            values += L'\n';
        }
        labels += ContactLabelText(label);
        values += value;
    }
};

LabelledLines PhoneLines(const DBITEM_AdrBFriend& person) {
    LabelledLines lines;
    for (size_t i = 0; i < person.Phones.size(); ++i)
        lines.Add(i < person.PhoneLabels.size() ? person.PhoneLabels[i] : std::wstring(), person.Phones[i]);
    // A carved person keeps its number without the multi-value that labels it.
    if (person.Phones.empty()) lines.Add(std::wstring(), person.PrimaryPhone);
    return lines;
}

LabelledLines EmailLines(const DBITEM_AdrBFriend& person) {
    LabelledLines lines;
    for (const ContactValue& email : person.Emails) lines.Add(email.label, email.value);
    if (person.Emails.empty()) lines.Add(std::wstring(), person.Email);
    return lines;
}

std::wstring OrganizationText(const DBITEM_AdrBFriend& person) {
    if (person.Department.empty()) return person.Organization;
    if (person.Organization.empty()) return person.Department;
    return person.Organization + L" / " + person.Department;
}

// The name line of a card: the person's full name, else a nickname; not a
// company's name, which its own line shows.
std::wstring CardNameText(const DBITEM_AdrBFriend& person) {
    const std::wstring fullName = PersonFullName(person);
    if (!fullName.empty()) return fullName;
    return person.DisplayName == person.Organization ? std::wstring() : person.DisplayName;
}

// A field of the card, shown with its label only when it has a value.
void AddCardField(RowContent& row, const char* label, const char* value, const std::wstring& text) {
    row.texts.push_back({value, text});
    row.shown.push_back({label, !text.empty()});
    row.shown.push_back({value, !text.empty()});
}

// A labelled list under its heading, shown only when it has lines; numbers
// the store keeps without labels leave the label column out.
void AddCardSection(RowContent& row, const char* heading, const char* labels, const char* values,
                    const LabelledLines& lines) {
    row.texts.push_back({labels, lines.labels});
    row.texts.push_back({values, lines.values});
    const bool any = !lines.values.empty();
    row.shown.push_back({heading, any});
    row.shown.push_back({labels, any && lines.labels.find_first_not_of(L'\n') != std::wstring::npos});
    row.shown.push_back({values, any});
}

RowContent ContactCard(const DBITEM_AdrBFriend& person) {
    RowContent row;
    row.layout = "Item_Contact.xml";
    static const struct {
        const char* control;
        const wchar_t* key;
    } kLabels[] = {
        {"edit1", L"Start"},        {"lorg", L"ContactOrganization"}, {"ljob", L"ContactJobTitle"},
        {"lphone", L"ContackMsg1"}, {"lmail", L"ContackMsg2"},        {"lurl", L"ContackMsg3"},
        {"laddr", L"ContackMsg4"},  {"lfamily", L"ContackMsg5"},      {"remarks", L"ContackMsg6"},
    };
    for (const auto& label : kLabels) row.texts.push_back({label.control, LanguageText(label.key)});
    std::vector<std::wstring> related;
    if (const auto found = person.MultiValues.find(kPropertyRelatedNames); found != person.MultiValues.end())
        for (const std::wstring& value : found->second)
            if (!value.empty()) related.push_back(value);
    row.texts.push_back({"IText_id", RecordName(person)});
    row.texts.push_back({"IText_time", RecordDateTimeText(person.time)});
    AddCardField(row, "edit1", "val_name", CardNameText(person));
    const size_t firstDetail = row.texts.size();
    AddCardField(row, "lorg", "val_org", OrganizationText(person));
    AddCardField(row, "ljob", "val_job", person.JobTitle);
    AddCardSection(row, "lphone", "phone", "val_phone", PhoneLines(person));
    AddCardSection(row, "lmail", "mail", "val_mail", EmailLines(person));
    AddCardField(row, "lurl", "val_url", person.Url);
    AddCardField(row, "laddr", "val_addr", person.Address);
    AddCardField(row, "lfamily", "val_family", Joined(related, 0));
    AddCardField(row, "remarks", "val_remarks", person.Note);
    // A person recovered with its name alone says so rather than show an
    // empty card.
    const bool details = std::any_of(row.texts.begin() + static_cast<std::ptrdiff_t>(firstDetail), row.texts.end(),
                                     [](const auto& text) { return !text.second.empty(); });
    row.texts.push_back({"val_nodetails", details ? std::wstring() : LanguageText(L"ContactNoDetails")});
    row.shown.push_back({"val_nodetails", !details});
    return row;
}

// The line under a contact's name in the list: its first number, else its
// first e-mail address, else its company when that is not the name itself.
std::wstring ContactListLine(const DBITEM_AdrBFriend& person, const std::wstring& name) {
    for (const std::wstring& phone : person.Phones)
        if (!phone.empty()) return phone;
    if (person.Phones.empty() && !person.PrimaryPhone.empty()) return person.PrimaryPhone;
    for (const ContactValue& email : person.Emails)
        if (!email.value.empty()) return email.value;
    if (!person.Email.empty()) return person.Email;
    if (person.Organization != name) return OrganizationText(person);
    return person.Department;
}

// The date of a calendar entry as shown; a reminder without one says so.
std::wstring EntryDateText(const DBITEM_CalendarFriend& item) {
    std::wstring text = ItemDateTimeText(item, item.time);
    if (text.empty() && item.IsReminder()) text = LanguageText(L"UnknownDate");
    return text;
}

RowContent CalendarListRow(const DBITEM_CalendarFriend& item) {
    RowContent row;
    row.layout = "Item_Memo_L.xml";
    row.deleted = item.deleted != 0;
    row.texts = {{"IText_id", item.Summary},
                 {"IText_lastmsg_memo", OneLine(item.Description)},
                 {"IText_time_l_memo", EntryDateText(item)}};
    return row;
}

// A labelled line of an entry card, hidden without a value.
void AddEntryLine(RowContent& row, const char* label, const wchar_t* key, const char* value, std::wstring text) {
    row.texts.push_back({label, LanguageText(key)});
    row.shown.push_back({label, !text.empty()});
    row.shown.push_back({value, !text.empty()});
    row.texts.push_back({value, std::move(text)});
}

RowContent CalendarCard(const DBITEM_CalendarFriend& event) {
    RowContent row;
    row.layout = "Item_Calendar.xml";
    row.texts = {{"IText_id", event.Summary}, {"IText_time", EntryDateText(event)}};
    row.shown.push_back({"IText_time", false});  // the start line says it
    AddEntryLine(row, "timestart", L"CaleMsg1", "val_timestart", ItemDateTimeText(event, event.time));
    AddEntryLine(row, "timeend", L"CaleMsg2", "val_timeend", ItemDateTimeText(event, event.EndDate));
    AddEntryLine(row, "loc", L"CaleMsg3", "val_loc", event.LocationTitle);
    AddEntryLine(row, "msg", L"CaleMsg4", "rhEdit_msg",
                 event.Description.empty() ? std::wstring() : RichText(event.Description));
    row.texts.push_back({"deletedTag", LanguageText(L"DeletedTag")});
    return row;
}

RowContent ReminderCard(const DBITEM_CalendarFriend& reminder) {
    RowContent row;
    row.layout = "Item_Remind.xml";
    row.texts = {{"IText_id", reminder.Summary}, {"IText_time", EntryDateText(reminder)}};
    AddEntryLine(row, "status", L"RemindMsg1", "val_status",
                 LanguageText(reminder.IsCompleted() ? L"Completed" : L"Incomplete"));
    AddEntryLine(row, "priority", L"RemindMsg2", "val_priority",
                 LanguageText(reminder.Priority == 1 ? L"High" : L"Normal"));
    row.texts.push_back({"rhEdit_msg", reminder.Description.empty() ? std::wstring() : RichText(reminder.Description)});
    row.shown.push_back({"rhEdit_msg", !reminder.Description.empty()});
    row.texts.push_back({"deletedTag", LanguageText(L"DeletedTag")});
    return row;
}

}  // namespace

const std::wstring* RowContent::Text(const std::string& control) const {
    for (const auto& [name, text] : texts)
        if (name == control) return &text;
    return nullptr;
}

std::wstring CountText(int items, int deleted) {
    if (deleted >= 1) return L"[" + std::to_wstring(items) + L"(" + std::to_wstring(deleted) + L")]";
    return L"[" + std::to_wstring(items) + L"]";
}

std::wstring CallLocationText(const std::string& location) {
    if (location == "RecentsNumberLocationNotFound") return LanguageText(L"Unknown");
    return platform::AnsiToWide(location);
}

std::wstring LastItemText(const FriendItem& partner) { return WideOf(NewestItemText(partner)); }

std::wstring OneLine(const std::wstring& text) {
    std::wstring line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
        line += (c == L'\r' || c == L'\n' || c == L'\t' || c == L'\x2028' || c == L'\x2029') ? L' ' : c;
    }
    return line;
}

RowContent PartnerRowContent(int category, const BaseItem& record) {
    RowContent row;
    row.deleted = record.deleted != 0;
    if (const auto* call = dynamic_cast<const DBITEM_CallHistory*>(&record)) return CallRow(*call);
    if (const auto* note = dynamic_cast<const DBITEM_Note*>(&record)) return NoteListRow(*note);
    if (const auto* entry = dynamic_cast<const DBITEM_CalendarFriend*>(&record)) return CalendarListRow(*entry);
    if (const auto* recording = dynamic_cast<const DBITEM_NoteVoice*>(&record)) return RecordingRow(*recording);
    const auto* partner = dynamic_cast<const FriendItem*>(&record);
    const std::wstring name = RowName(record);
    const std::wstring time = RecordDateTimeText(RowTime(record));
    const std::wstring count =
        partner && !partner->items.empty()
            ? CountText(static_cast<int>(partner->items.size()), partner->deletedCount)
            : std::wstring();
    const RowLayout layout = Category(category).rows;
    if (layout == RowLayout::kTextMessages) {
        row.layout = "Item_Sms_L.xml";
        row.texts = {{"IText_id_sms", name},
                     {"IText_lastmsg_sms", OneLine(partner ? LastItemText(*partner) : WideOf(record.subtitle))},
                     {"IText_time_sms", time},
                     {"IText_count", count}};
        // A conversation reads as deleted when nothing of it is left live.
        if (partner)
            row.deleted = partner->deletedCount > 0 && partner->deletedCount == static_cast<int>(partner->items.size());
    } else if (const auto* person = dynamic_cast<const DBITEM_AdrBFriend*>(&record)) {
        row.layout = "Item_Contact_L.xml";
        row.texts = {{"IText_id_addr", name},
                     {"IText_lastmsg_addr", ContactListLine(*person, name)},
                     {"IText_time_addr", RecordDateTimeText(person->time)}};
    } else if (layout == RowLayout::kBrowser) {
        row.layout = "Item_safari.xml";
        row.url = WideOf(record.subtitle);
        row.texts = {{"IText_id_safari", name}, {"IText_lastmsg_safari", row.url}, {"IText_time", time},
                     {"openurl", LanguageText(L"OpenUrl")}, {"copyurl", LanguageText(L"CopyUrl")}};
    } else if (layout == RowLayout::kEntries) {
        row.layout = "Item_Memo_L.xml";
        row.texts = {{"IText_id", name}, {"IText_lastmsg_memo", OneLine(WideOf(record.subtitle))}, {"IText_time_l_memo", time}};
    } else {
        row.layout = "item_friend.xml";
        // File categories keep paths in their items: no last text to show.
        const bool files = layout == RowLayout::kPhotos || layout == RowLayout::kAttachments;
        row.texts = {{"IText_id", name},
                     {"IText_lastmsg", files ? std::wstring() : OneLine(partner ? LastItemText(*partner) : WideOf(record.subtitle))},
                     {"IText_time", time},
                     {"IText_count", count}};
    }
    return row;
}

RowContent ItemRowContent(int category, const BaseItem& item) {
    RowContent row;
    const RowLayout layout = Category(category).rows;
    if (const auto* note = dynamic_cast<const DBITEM_Note*>(&item)) return NoteCard(*note);
    if (const auto* entry = dynamic_cast<const DBITEM_CalendarFriend*>(&item)) {
        row = entry->IsReminder() ? ReminderCard(*entry) : CalendarCard(*entry);
    } else if (const auto* person = dynamic_cast<const DBITEM_AdrBFriend*>(&item)) {
        row = ContactCard(*person);
    } else if (const auto* recording = dynamic_cast<const DBITEM_NoteVoice*>(&item)) {
        row = RecordingCard(*recording);
    } else if (const auto* message = dynamic_cast<const DBITEM_Message*>(&item)) {
        row.outgoing = message->IsSent != 0;
        row.layout = row.outgoing ? "Item_Sms_chatR.xml" : "Item_Sms.xml";
        row.texts = {{"IText_time_r_sms", RecordDateTimeText(message->time)},
                     {"labUserName_sms", SenderName(*message)},
                     {"rhEdit_msg_sms", RichText(message->Text)},
                     {"deletedTag", LanguageText(L"DeletedTag")}};
        AddAttachmentLine(row, *message);
    } else if (layout == RowLayout::kPhotos) {
        row.layout = "Item_Photo.xml";
        AddFileRow(row, item, "IText_id_photo", "IText_time_photo");
    } else if (layout == RowLayout::kAttachments) {
        row.layout = "Item_Attachment.xml";
        AddFileRow(row, item, "IText_id", "IText_time");
        // The file name is the link that opens the file.
        row.texts.front().second = FileLink(TextOf(item.title));
    } else if (layout == RowLayout::kEntries) {
        row.layout = "Item_Memo.xml";
        row.texts = {{"IText_time_r_memo", RecordDateTimeText(item.time)},
                     {"rhEdit_msg_memo", RichText(WideOf(item.subtitle))}};
    } else {
        // Items of the other chat categories: received bubbles until their
        // extractors mark the owner's items.
        row.layout = row.outgoing ? "Item_Chat_R.xml" : "Item_Chat.xml";
        row.texts = {{"IText_id", TextOf(item.title)},
                     {"IText_time", RecordDateTimeText(item.time)},
                     {"labUserName", SenderName(item)},
                     {"rhEdit_msg", RichText(WideOf(item.subtitle))},
                     {"deletedTag", LanguageText(L"DeletedTag")}};
    }
    row.deleted = item.deleted != 0;
    return row;
}
