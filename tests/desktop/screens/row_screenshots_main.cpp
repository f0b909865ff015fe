// tarvenix_row_screenshots OUT_FOLDER [--scale N] [--lang CN|EN]: shows sample
// records of each row layout in the data view (messages with deleted bubbles
// in their place, an attachment line, a search that finds nothing, contacts, calls,
// browser rows, notes, calendar events and reminders, a photo grid, attachments, chat bubbles) and the two
// preview rows, and writes a PNG of each into OUT_FOLDER for people to look
// at. Nothing is compared; the program fails only when a picture cannot be
// written.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "conversation_records.h"
#include "desktop/support/desktop_fixture.h"
#include "desktop/screens/screenshot_options.h"
#include "desktop/support/window_driver.h"
#include "extract/system/address_book_person.h"
#include "extract/system/calendar_record.h"
#include "extract/system/call_history_record.h"
#include "extract/system/note_record.h"
#include "model/category_id.h"
#include "platform/text_codec.h"
#include "config/app_config.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/preview_item.h"
#include "shell/desktop/xmsg_list.h"
#include "view/partner_list_filter.h"
#include "shell/ui/ui_skin.h"

namespace fs = std::filesystem;
using namespace testing_ui;

namespace {

// Records of the categories without an extractor yet: a title, a text and a
// time, grouped under partners.
struct Sample {
    std::wstring title;
    std::wstring text;
    double time = 0;
    bool deleted = false;
};

class SampleRecords {
public:
    FriendItem& Partner(const std::wstring& name, int kind = 0) {
        partners_.push_back(std::make_unique<FriendItem>());
        FriendItem& partner = *partners_.back();
        partner.name = name;
        partner.kind = kind;
        list.push_back(&partner);
        return partner;
    }
    BaseItem& Item(FriendItem& partner, const Sample& sample) {
        texts_.push_back(std::make_unique<Sample>(sample));
        items_.push_back(std::make_unique<BaseItem>());
        BaseItem& item = *items_.back();
        item.title = &texts_.back()->title;
        item.subtitle = &Utf8(sample.text);
        item.time = sample.time;
        item.deleted = sample.deleted ? 1 : 0;
        item.conversation = &partner;
        item.sender = &partner;
        partner.AddItem(&item);
        if (sample.deleted) ++partner.deletedCount;
        return item;
    }
    // A record that is its own row (a note, a browser entry).
    void Entry(FriendItem& partner, const std::wstring& address) {
        partner.subtitle = &Utf8(address);
    }

    ItemList list;

private:
    // A kept UTF-8 copy of `text`, as records hold their item texts.
    const std::string& Utf8(const std::wstring& text) {
        utf8Texts_.push_back(platform::WideToUtf8(text));
        return utf8Texts_.back();
    }

    std::deque<std::string> utf8Texts_;
    std::vector<std::unique_ptr<FriendItem>> partners_;
    std::vector<std::unique_ptr<BaseItem>> items_;
    std::vector<std::unique_ptr<Sample>> texts_;
};

constexpr double kDay = 1733011200;  // 2024-12-01

std::string WritePicture(const std::string& folder, const std::string& name, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), colour);
    painter.setBrush(colour.lighter(160));
    painter.drawEllipse(QPoint(width / 2, height / 2), width / 4, height / 4);
    painter.end();
    const std::string path = folder + "/" + name;
    image.save(QString::fromStdString(path));
    return path;
}

}  // namespace

int main(int argc, char** argv) {
    ScreenshotOptions options;
    if (!ReadScreenshotOptions(argc, argv, "tarvenix_row_screenshots", options)) return 2;
    const std::string& language = options.language;
    QApplication application(argc, argv);
    ui::SetSkinFolder(TARVENIX_SKIN_DIR);
    const std::string& out = options.out;
    DesktopSession session;
    ApplyScreenshotLanguage(options);
    const std::string prefix = out + "/rows-" + language + "-x" + options.scale + "-";
    const std::string pictures = session.Sub("pictures");
    fs::create_directories(pictures);

    QWidget window;
    window.resize(1100, 640);
    auto* layout = new QVBoxLayout(&window);
    auto* view = new CHistoryRecUI(&window);
    layout->addWidget(view);
    window.show();
    bool ok = true;
    auto shoot = [&](const char* name) { ok = SaveScreenshot(&window, prefix + name + ".png") && ok; };

    Conversations chats;
    chats.Add(L"张伟", {{L"明天上午十点在公司门口见，记得带上合同。", kDay + 3600},
                        {L"好的，没问题！", kDay + 3700, false, true},
                        {L"This message was deleted but its row was still in the database file.", kDay + 3800, true},
                        {L"Thanks, see you there.", kDay + 3900, false, true}});
    chats.Add(L"Anna Schmidt", {{L"Dinner at eight?", kDay + 7200, true}, {L"Sure", kDay + 7300, false, true}});
    chats.Add(L"10086", {{L"您的话费余额为 35.20 元。", kDay + 9000}});
    view->ShowRecords(kCategoryMessages, chats.list);
    shoot("messages");
    ui::Notify deleted;
    deleted.type = ui::kItemSelect;
    deleted.name = "btn_ShowType";
    deleted.index = kShowOnlyDeleted;
    view->OnNotify(deleted);
    shoot("messages-only-deleted");

    // A long address cut with an ellipsis, a two-line preview on one line,
    // emoji, and a message that carries only a picture.
    Conversations more;
    DBITEM_MsgFriend& trip = more.Add(L"emma.wilson.accounts@example-company.com",
                                      {{L"Photos from the trip 🏔️🙂", kDay + 100},
                                       {L"Deleted, but still here 👍", kDay + 150, true},
                                       {L"first line\nsecond line of a preview that goes on and on", kDay + 200, false, true}});
    const std::vector<MessageAttachment> files = {{"IMG_0042.HEIC", 1536000}};
    auto photoMessage = std::make_unique<DBITEM_Message>();
    photoMessage->time = kDay + 300;
    photoMessage->HasAttachments = true;
    photoMessage->Attachments = &files;
    photoMessage->conversation = &trip;
    photoMessage->sender = &trip;
    trip.AddMessage(std::move(photoMessage));
    more.Add(L"+44 20 7946 0958", {{L"ok", kDay + 50}});
    view->ShowRecords(kCategoryMessages, more.list);
    shoot("messages-attachment");
    if (auto* search = view->Ctl().FindAs<QLineEdit>("edit_search")) {
        search->setText("no such words");
        shoot("messages-nothing-matches");
        search->clear();
    }

    // Contacts as the extractor fills them: names in their parts, labelled
    // numbers, a job title, a company's own card, a carved person whose
    // number has no label and one recovered with nothing but a name.
    struct PersonSample {
        const wchar_t* first;
        const wchar_t* last;
        const wchar_t* organization;
        const wchar_t* jobTitle;
        std::vector<std::pair<std::wstring, std::wstring>> phones;  // label, number
        bool deleted;
    };
    const PersonSample personSamples[] = {
        {L"芳", L"王", L"", L"", {{L"_$!<Mobile>!$_", L"138 0013 8000"}, {L"_$!<Home>!$_", L"010 6552 0000"}}, false},
        {L"Olivia", L"Brown", L"Northwind Traders", L"Sales Director",
         {{L"iPhone", L"+1 415 555 0100"}, {L"_$!<Work>!$_", L"+1 415 555 0199"}, {L"Boat", L"+1 415 555 0142"}},
         false},
        {L"", L"", L"Contoso Pharmacy", L"", {{L"_$!<Main>!$_", L"400 810 8888"}}, false},
        {L"杰", L"周", L"", L"", {{L"", L"139 1234 5678"}}, true},
        {L"Lei", L"Li", L"", L"", {}, true},
    };
    std::vector<std::unique_ptr<DBITEM_AdrBFriend>> people;
    ItemList contacts;
    for (const PersonSample& sample : personSamples) {
        people.push_back(std::make_unique<DBITEM_AdrBFriend>());
        DBITEM_AdrBFriend& person = *people.back();
        person.First = sample.first;
        person.Last = sample.last;
        person.Organization = sample.organization;
        person.JobTitle = sample.jobTitle;
        for (const auto& [label, number] : sample.phones) {
            person.Phones.push_back(number);
            person.PhoneLabels.push_back(label);
        }
        if (!sample.deleted) person.Emails = {{L"_$!<Work>!$_", L"someone@example.com"}, {L"Club", L"me@club.example"}};
        if (!sample.phones.empty()) {
            person.Address = L"北京市朝阳区建国路 88 号";
            person.Note = L"大学同学";
        }
        person.time = kDay;
        person.deleted = sample.deleted ? 1 : 0;
        CompleteDisplayName(person);
        contacts.push_back(&person);
    }
    view->ShowRecords(kCategoryContacts, contacts);
    shoot("contacts");
    // The card of each of the others.
    const char* const cardShots[] = {"contact-card-western", "contact-card-organisation", "contact-card-deleted",
                                     "contact-card-name-only"};
    for (size_t sample = 1; sample < people.size(); ++sample) {
        CXMsgList& list = *view->Partners();
        for (int row = 0; row < list.Count(); ++row)
            if (list.Record(row) == people[sample].get()) list.Select(row);
        shoot(cardShots[sample - 1]);
    }

    std::vector<std::unique_ptr<DBITEM_CallHistory>> calls;
    ItemList callList;
    const struct {
        const wchar_t* name;
        const wchar_t* number;
        int outgoing;
        float seconds;
        const char* location;
        bool deleted;
    } callSamples[] = {
        {L"王芳", L"13800138000", 1, 3661, "北京", false},
        {L"", L"+49 30 1234567", 0, 59, "RecentsNumberLocationNotFound", true},
        {L"Anna Schmidt", L"+1 415 555 0100", 0, 0, "", false},
    };
    for (const auto& sample : callSamples) {
        calls.push_back(std::make_unique<DBITEM_CallHistory>());
        DBITEM_CallHistory& call = *calls.back();
        call.ZNAME = sample.name;
        call.ZADDRESS = sample.number;
        call.ZORIGINATED = sample.outgoing;
        call.ZDURATION = sample.seconds;
        call.ZLOCATION = platform::Utf8ToAnsi(sample.location);
        call.deleted = sample.deleted;
        call.time = kDay + 600;
        callList.push_back(&call);
    }
    view->ShowRecords(kCategoryCallHistory, callList);
    shoot("calls");

    SampleRecords safari;
    safari.Entry(safari.Partner(L"Example Domain", kSafariHistoryRow), L"https://example.com/");
    safari.Entry(safari.Partner(L"新闻首页", kSafariBookmarkRow), L"https://news.example.cn/index.html");
    safari.Entry(safari.Partner(L"No address", kSafariHistoryRow), L"");
    view->ShowRecords(kCategorySafari, safari.list);
    shoot("safari");

    // A live note, one removed from the phone and a locked one.
    std::vector<std::unique_ptr<DBITEM_Note>> notes;
    ItemList noteList;
    const struct {
        const wchar_t* title;
        const char* body;
        int deleted;
        int locked;
    } noteSamples[] = {
        {L"购物清单", "购物清单\n牛奶、鸡蛋、面包\nApples, coffee", 0, 0},
        {L"Gift ideas", "Gift ideas\nA scarf for mum", 1, 0},
        {L"银行卡", "", 0, 1},
    };
    for (const auto& sample : noteSamples) {
        notes.push_back(std::make_unique<DBITEM_Note>());
        DBITEM_Note& note = *notes.back();
        note.Title = sample.title;
        note.Body = sample.body;
        note.deleted = sample.deleted;
        note.Locked = sample.locked;
        note.time = kDay;
        note.SetHeading();
        noteList.push_back(&note);
    }
    view->ShowRecords(kCategoryNotes, noteList);
    shoot("notes");

    // Calendar entries as the extractor fills them: an event with a place
    // and notes, an all-day one, a deleted one; reminders of both states.
    std::deque<DBITEM_CalendarFriend> entries;
    auto entry = [&](const wchar_t* summary, const wchar_t* text, double time, int kind) -> DBITEM_CalendarFriend& {
        DBITEM_CalendarFriend& item = entries.emplace_back();
        item.Summary = summary;
        item.Description = text;
        item.DescriptionUtf8 = platform::WideToUtf8(item.Description);
        item.time = time;
        item.EndDate = time ? time + 3600 : 0;
        item.EntityType = kind;
        return item;
    };
    ItemList events;
    DBITEM_CalendarFriend& review = entry(L"季度评审会", L"带上报表，第 3 页起\nBring the Q3 numbers", kDay + 36000,
                                         kCalendarEventKind);
    review.LocationTitle = L"国贸大厦 A 座 12 层";
    events.push_back(&review);
    DBITEM_CalendarFriend& holiday = entry(L"New Year's Day", L"", kDay + 31 * 86400.0, kCalendarEventKind);
    holiday.wallClock = true;
    events.push_back(&holiday);
    DBITEM_CalendarFriend& dentist = entry(L"Dentist", L"Check-up", kDay + 5 * 86400.0, kCalendarEventKind);
    dentist.deleted = 1;
    events.push_front(&dentist);
    view->ShowRecords(kCategoryCalendar, events);
    shoot("calendar");

    ItemList reminders;
    DBITEM_CalendarFriend& rent = entry(L"交物业费", L"", kDay + 9 * 3600, kCalendarReminderKind);
    rent.Priority = 1;
    reminders.push_back(&rent);
    DBITEM_CalendarFriend& gift = entry(L"Buy a gift for Mom", L"Scarf, or the blue teapot", 0, kCalendarReminderKind);
    gift.Completed = true;
    gift.deleted = 1;
    reminders.push_front(&gift);
    view->ShowRecords(kCategoryReminders, reminders);
    shoot("reminders");

    SampleRecords photos;
    FriendItem& album = photos.Partner(L"相机胶卷");
    const QColor colours[] = {QColor(0x4A, 0x90, 0xD9), QColor(0xE0, 0x8A, 0x3C), QColor(0x5C, 0xB8, 0x5C)};
    for (int i = 0; i < 9; ++i) {
        const std::string name = "IMG_" + std::to_string(1000 + i) + ".JPG";
        const int width = i % 3 == 0 ? 60 : 400, height = i % 3 == 1 ? 900 : 300;
        const std::string path = WritePicture(pictures, name, width, height, colours[i % 3]);
        photos.Item(album, {platform::Utf8ToWide(name), platform::Utf8ToWide(path), kDay + i * 60, i == 4});
    }
    view->ShowRecords(kCategoryPhotos, photos.list);
    shoot("photos");

    SampleRecords attachments;
    FriendItem& chat = attachments.Partner(L"Anna Schmidt");
    attachments.Item(chat, {L"contract.pdf", platform::Utf8ToWide(pictures + "/contract.pdf"), kDay});
    attachments.Item(chat, {L"voice-0001.caf", platform::Utf8ToWide(pictures + "/voice.caf"), kDay + 60, true});
    view->ShowRecords(kCategoryMessageAttachments, attachments.list);
    shoot("attachments");

    SampleRecords wechat;
    FriendItem& friendChat = wechat.Partner(L"老同学群", kFilterGroups);
    wechat.Item(friendChat, {L"刘洋", L"周末一起爬山吗？", kDay});
    wechat.Item(friendChat, {L"陈静", L"好啊，几点出发？", kDay + 120, true});
    view->ShowRecords(kCategoryWxChat, wechat.list);
    shoot("chat-bubbles");

    QWidget previews;
    auto* previewLayout = new QVBoxLayout(&previews);
    const std::string picture = WritePicture(pictures, "IMG_2000.JPG", 640, 480, colours[0]);
    previewLayout->addWidget(new CPreviewItem(&previews, PreviewKind::Picture, picture, L"IMG_2000.JPG", nullptr));
    previewLayout->addWidget(new CPreviewItem(&previews, PreviewKind::Video, picture, L"MOV_0001.MOV", nullptr));
    previewLayout->addWidget(new CPreviewItem(&previews, PreviewKind::File, picture, L"report.docx", nullptr));
    previews.show();
    ok = SaveScreenshot(&previews, prefix + "previews.png") && ok;
    return ok ? 0 : 1;
}
