// The data view with real widgets: filters and show modes, search in Chinese
// and English, the letter index, the pager's bounds, ticks and their counter,
// deleted rows, links, browser rows, details window and account chooser.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include "analysis/account_store.h"
#include "conversation_records.h"
#include "desktop/support/desktop_fixture.h"
#include "desktop/support/window_driver.h"
#include "extract/product_language.h"
#include "extract/system/address_book_person.h"
#include "extract/system/call_history_record.h"
#include "extract/system/record_time_text.h"
#include "extract/system/safari_record.h"
#include "model/category_id.h"
#include "platform/text_codec.h"
#include "shell/desktop/history_rec_ui.h"
#include "shell/desktop/xmsg_list.h"
#include "config/language_text.h"
#include "shell/ui/ui_list.h"
#include "temp_folder.h"

namespace fs = std::filesystem;
using namespace testing_ui;

namespace {

class DataViewTest : public testing::Test {
protected:
    void SetUp() override {
        UseProductLanguage("CN");
        window_ = std::make_unique<QWidget>();
        window_->resize(1100, 720);
        view_ = new CHistoryRecUI(window_.get());
        view_->resize(window_->size());
        window_->show();
    }

    // Messages: two with deleted items, one all live, one of 121 messages.
    void ShowConversations() {
        chats_.Add(L"张伟", {{L"明天见", 100}, {L"see you tomorrow", 300, false, true}});
        chats_.Add(L"Anna", {{L"deleted dinner plan", 50, true}, {L"hello there", 500}, {L"晚饭吃什么", 400, false, true}});
        chats_.Add(L"李娜", {{L"旧消息", 200, true}});
        std::vector<MessageSample> many;
        for (int i = 0; i < 121; ++i) many.push_back({L"note " + std::to_wstring(i), 1000.0 + i});
        chats_.Add(L"Long talk", many);
        view_->ShowRecords(kCategoryMessages, chats_.list);
    }

    std::vector<std::wstring> Partners() const {
        std::vector<std::wstring> names;
        CXMsgList* list = view_->Partners();
        for (int i = 0; i < list->Count(); ++i) names.push_back(list->Row(i).Text("IText_id_sms"));
        return names;
    }

    void ChooseShowMode(int mode) {
        auto* selector = view_->Ctl().FindAs<QComboBox>("btn_ShowType");
        ASSERT_NE(selector, nullptr);
        selector->setCurrentIndex(mode);
        emit selector->activated(mode);
    }

    void Search(const QString& text) { view_->Ctl().FindAs<QLineEdit>("edit_search")->setText(text); }

    int SelectPartner(const std::wstring& name) {
        const std::vector<std::wstring> names = Partners();
        const auto found = std::find(names.begin(), names.end(), name);
        if (found == names.end()) return -1;
        view_->Partners()->Select(static_cast<int>(found - names.begin()));
        return static_cast<int>(found - names.begin());
    }

    std::wstring Text(const char* control) const { return view_->Ctl().Text(control); }
    bool Enabled(const char* control) const { return view_->Ctl().Find(control)->isEnabled(); }

    DesktopSession session_;
    Conversations chats_;
    std::unique_ptr<QWidget> window_;
    CHistoryRecUI* view_ = nullptr;
};

TEST_F(DataViewTest, ShowModesAndSearchCombine) {
    ShowConversations();
    struct Case {
        int showMode;
        QString search;
        std::vector<std::wstring> partners;
    } cases[] = {
        {0, "", {L"张伟", L"Anna", L"李娜", L"Long talk"}},
        {1, "", {L"Anna", L"李娜"}},
        {2, "", {L"张伟", L"Long talk"}},
        {0, "dinner", {L"Anna"}},        // English, in an item
        {0, "晚饭", {L"Anna"}},          // Chinese, in an item
        {0, "李", {L"李娜"}},            // Chinese, in the name
        {2, "dinner", {}},               // Anna has deleted items
        {1, "消息", {L"李娜"}},
    };
    for (const Case& c : cases) {
        ChooseShowMode(c.showMode);
        Search(c.search);
        EXPECT_EQ(Partners(), c.partners) << c.showMode << " " << c.search.toStdString();
    }
    // The items of a found conversation are those that match.
    ChooseShowMode(0);
    Search("dinner");
    EXPECT_EQ(view_->Items()->Count(), 1);
    EXPECT_EQ(view_->Items()->Row(0).Text("rhEdit_msg_sms"), L"deleted dinner plan");
}

TEST_F(DataViewTest, SearchWithoutMatchEmptiesBothListsAndThePager) {
    ShowConversations();
    Search("no such words");
    EXPECT_EQ(view_->Partners()->Count(), 0);
    EXPECT_EQ(view_->Items()->Count(), 0);
    EXPECT_EQ(Text("totaltext"), LanguageText(L"Page"));
    EXPECT_FALSE(Enabled("edit_page"));
    EXPECT_FALSE(Enabled("btn_nextpage"));
    // The search button does the same from the box's text and keeps "all" chosen.
    Search("");
    view_->Ctl().FindAs<QLineEdit>("edit_search")->setText("hello");
    ASSERT_TRUE(Click(view_, "btn_search"));
    EXPECT_EQ(Partners(), std::vector<std::wstring>{L"Anna"});
}

TEST_F(DataViewTest, PagerKeepsWithinTheConversation) {
    ShowConversations();
    ASSERT_GE(SelectPartner(L"Long talk"), 0);
    EXPECT_EQ(view_->Items()->Count(), 60);
    EXPECT_EQ(Text("totaltext"), L"1/3" + LanguageText(L"Page"));
    EXPECT_FALSE(Enabled("btn_backpage"));

    ASSERT_TRUE(Click(view_, "btn_endpage"));
    EXPECT_EQ(Text("totaltext"), L"3/3" + LanguageText(L"Page"));
    EXPECT_EQ(view_->Items()->Count(), 1);
    EXPECT_FALSE(Enabled("btn_nextpage"));
    EXPECT_FALSE(Click(view_, "btn_nextpage"));

    struct Typed {
        QString text;
        std::wstring shown;
    } typed[] = {{"0", L"1/3"}, {"2", L"2/3"}, {"99", L"3/3"}, {"x", L"1/3"}};
    for (const Typed& t : typed) {
        view_->Ctl().FindAs<QLineEdit>("edit_page")->setText(t.text);
        ASSERT_TRUE(Click(view_, "btn_gotopage"));
        EXPECT_EQ(Text("totaltext"), t.shown + LanguageText(L"Page")) << t.text.toStdString();
    }
    ASSERT_TRUE(Click(view_, "btn_nextpage"));
    EXPECT_EQ(view_->Items()->Row(0).Text("rhEdit_msg_sms"), L"note 60");
}

TEST_F(DataViewTest, TicksCountIntoTheCounterAndSelectAll) {
    QLabel counter;
    view_->SetSelectionCounter(&counter);
    ShowConversations();
    view_->Partners()->Row(1).FindAs<QCheckBox>("selectitem")->setChecked(true);
    EXPECT_EQ(view_->SelectedCount(), 1);
    EXPECT_EQ(counter.text().toStdWString(), L"已选 1 条，共 4 条");

    view_->Ctl().FindAs<QCheckBox>("selectall")->setChecked(true);
    EXPECT_EQ(view_->SelectedCount(), 4);
    EXPECT_TRUE(view_->Partners()->Row(3).FindAs<QCheckBox>("selectitem")->isChecked());
    EXPECT_EQ(counter.text().toStdWString(), L"已选 4 条，共 4 条");

    // Ticks belong to the records: a new search keeps them.
    Search("李");
    EXPECT_TRUE(view_->Partners()->Row(0).FindAs<QCheckBox>("selectitem")->isChecked());
    view_->Partners()->Row(0).FindAs<QCheckBox>("selectitem")->setChecked(false);
    EXPECT_EQ(view_->SelectedCount(), 3);
    // Items of a conversation exported as a whole carry no tick box.
    EXPECT_FALSE(view_->Items()->Row(0).Find("selectitem")->isVisibleTo(view_->Items()));
}

TEST_F(DataViewTest, DeletedRowsAndBubbleSides) {
    ShowConversations();
    ASSERT_GE(SelectPartner(L"Anna"), 0);
    // Time order: the deleted dinner plan is the oldest.
    const ui::Controls deleted = view_->Items()->Row(0);
    EXPECT_TRUE(deleted.Root()->property("deleted").toBool());
    EXPECT_EQ(deleted.FindAs<QLabel>("labUserName_sms")->palette().color(QPalette::WindowText), QColor(0xD9, 0x2D, 0x20));
    // Not by colour alone: the bubble says it in words.
    EXPECT_TRUE(deleted.Find("deletedTag")->isVisibleTo(view_->Items()));
    EXPECT_EQ(deleted.Text("deletedTag"), LanguageText(L"DeletedTag"));
    const ui::Controls sent = view_->Items()->Row(1);
    EXPECT_EQ(sent.Root()->objectName(), "Item_Sms_chatR");
    EXPECT_FALSE(sent.Root()->property("deleted").toBool());
    EXPECT_FALSE(sent.Find("deletedTag")->isVisibleTo(view_->Items()));
    EXPECT_NE(sent.FindAs<QLabel>("rhEdit_msg_sms")->palette().color(QPalette::WindowText), QColor(0xD9, 0x2D, 0x20));
    EXPECT_EQ(view_->Partners()->Row(1).Text("IText_count"), L"[3(1)]");

    // Row widgets are reused for the next partner: no mark may stay behind.
    ASSERT_GE(SelectPartner(L"Long talk"), 0);
    for (int i = 0; i < view_->Items()->Count(); ++i) {
        const ui::Controls reused = view_->Items()->Row(i);
        EXPECT_EQ(reused.Text("rhEdit_msg_sms"), L"note " + std::to_wstring(i));
        EXPECT_FALSE(reused.Root()->property("deleted").toBool()) << i;
        EXPECT_FALSE(reused.Find("deletedTag")->isVisibleTo(view_->Items())) << i;
        EXPECT_NE(reused.FindAs<QLabel>("labUserName_sms")->palette().color(QPalette::WindowText),
                  QColor(0xD9, 0x2D, 0x20)) << i;
    }
}

std::vector<std::wstring> ItemTexts(CXMsgList* list) {
    std::vector<std::wstring> texts;
    for (int i = 0; i < list->Count(); ++i) texts.push_back(list->Row(i).Text("rhEdit_msg_sms"));
    return texts;
}

TEST_F(DataViewTest, AConversationReadsInTimeOrderAndDeletedFirstIsASortChoice) {
    chats_.Add(L"Mia", {{L"first", 100}, {L"gone middle", 200, true}, {L"last", 300, false, true}});
    view_->ShowRecords(kCategoryMessages, chats_.list);
    EXPECT_EQ(ItemTexts(view_->Items()), (std::vector<std::wstring>{L"first", L"gone middle", L"last"}));
    EXPECT_TRUE(view_->Items()->Row(1).Find("deletedTag")->isVisibleTo(view_->Items()));

    auto* sort = view_->Ctl().FindAs<QComboBox>("btn_ShowSort");
    const int deletedFirst = sort->findData(kSortDeletedFirst);
    ASSERT_GE(deletedFirst, 0);
    EXPECT_EQ(sort->itemText(deletedFirst).toStdWString(), LanguageText(L"DeletedFirst"));
    sort->setCurrentIndex(deletedFirst);
    emit sort->activated(deletedFirst);
    EXPECT_EQ(ItemTexts(view_->Items()), (std::vector<std::wstring>{L"gone middle", L"first", L"last"}));
}

TEST_F(DataViewTest, EmptyResultsSayNothingMatches) {
    ShowConversations();
    const std::wstring nothing = LanguageText(L"NothingMatches");
    struct Case {
        int showMode;
        QString search;
        bool partnersEmpty;  // else only the chosen conversation's items are
    } cases[] = {
        {kShowAll, "no such words", true},
        {kShowOnlyExisting, "dinner", true},    // found only among the deleted
        {kShowOnlyDeleted, "hello", false},     // Anna has deleted items, but "hello" is live
    };
    for (const Case& c : cases) {
        ChooseShowMode(c.showMode);
        Search(c.search);
        EXPECT_EQ(view_->Partners()->EmptyText(), c.partnersEmpty ? nothing : std::wstring()) << c.search.toStdString();
        EXPECT_EQ(view_->Items()->Count(), 0) << c.search.toStdString();
        EXPECT_EQ(view_->Items()->EmptyText(), nothing) << c.search.toStdString();
    }
    // A list with rows says nothing.
    ChooseShowMode(kShowAll);
    Search("");
    EXPECT_EQ(view_->Partners()->EmptyText(), std::wstring());
    EXPECT_EQ(view_->Items()->EmptyText(), std::wstring());

    // Only deleted, where nothing was deleted.
    Conversations live;
    live.Add(L"Zoe", {{L"all here", 100}});
    view_->ShowRecords(kCategoryMessages, live.list);
    ChooseShowMode(kShowOnlyDeleted);
    EXPECT_EQ(view_->Partners()->EmptyText(), nothing);
    EXPECT_EQ(view_->Items()->EmptyText(), nothing);
}

TEST_F(DataViewTest, LongNamesAndPreviewsAreCutWithAnEllipsisAndTellAllInTheirTooltip) {
    const std::wstring name = L"emma.wilson.from.the.accounts.department@example-company.com";
    chats_.Add(name, {{L"first line of a long preview\nsecond line\r\nthird line that goes on and on and on", 100}});
    view_->ShowRecords(kCategoryMessages, chats_.list);
    QCoreApplication::processEvents();
    const ui::Controls row = view_->Partners()->Row(0);
    auto* title = row.FindAs<QLabel>("IText_id_sms");
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_EQ(title->toolTip().toStdWString(), name);
    auto* preview = row.FindAs<QLabel>("IText_lastmsg_sms");
    EXPECT_TRUE(preview->text().endsWith(QChar(0x2026)));
    EXPECT_FALSE(preview->text().contains(QChar(u'\n')));
    EXPECT_TRUE(preview->toolTip().startsWith("first line of a long preview second line third line"));
    // Wider, the name is shown whole again.
    window_->resize(3000, 720);
    view_->resize(window_->size());
    QCoreApplication::processEvents();
    EXPECT_EQ(view_->Partners()->Row(0).FindAs<QLabel>("IText_id_sms")->text().toStdWString(), name);
}

TEST_F(DataViewTest, ACallsNumberIsShownWholeInEnglish) {
    UseProductLanguage("EN");
    // The data view's share of the main window at its default size.
    window_->resize(760, 560);
    view_->resize(window_->size());
    DBITEM_CallHistory call;
    call.ZADDRESS = L"+44 20 7946 0958 1234";
    call.ZLOCATION = "United Kingdom of Great Britain and Northern Ireland";
    call.ZDURATION = 3725;
    call.ZORIGINATED = 1;
    ItemList list{&call};
    view_->ShowRecords(kCategoryCallHistory, list);
    QCoreApplication::processEvents();
    auto* number = view_->Partners()->Row(0).FindAs<QLabel>("IText_lastmsg");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text().toStdWString(), call.ZADDRESS);
    EXPECT_GE(number->contentsRect().width(), number->fontMetrics().horizontalAdvance(number->text()));
    UseProductLanguage("CN");
}

TEST_F(DataViewTest, AnAttachmentOnlyMessageShowsItsAttachmentLine) {
    DBITEM_MsgFriend& chat = chats_.Add(L"Leo", {{L"look", 100}});
    const std::vector<MessageAttachment> files = {{"IMG_0042.HEIC", 1536000}};
    auto message = std::make_unique<DBITEM_Message>();
    message->time = 200;
    message->HasAttachments = true;
    message->Attachments = &files;
    message->conversation = &chat;
    message->sender = &chat;
    chat.AddMessage(std::move(message));
    view_->ShowRecords(kCategoryMessages, chats_.list);
    const ui::Controls text = view_->Items()->Row(0);
    EXPECT_FALSE(text.Find("attachLine")->isVisibleTo(view_->Items()));
    const ui::Controls attachment = view_->Items()->Row(1);
    EXPECT_TRUE(attachment.Find("attachLine")->isVisibleTo(view_->Items()));
    EXPECT_FALSE(attachment.Find("rhEdit_msg_sms")->isVisibleTo(view_->Items()));
    EXPECT_EQ(attachment.Text("attachName"), L"IMG_0042.HEIC");
    EXPECT_EQ(attachment.Text("attachSize"), L"1.46 MB");
}

TEST(DataViewFirstShow, BubblesAreMeasuredAtTheListsRealWidth) {
    DesktopSession session;
    UseProductLanguage("CN");
    Conversations chats;
    chats.Add(L"Anna", {{L"a message long enough to want a wide bubble rather than a narrow column of words", 100}});
    // Filled before the window is shown, as the first result after start is.
    QWidget window;
    window.resize(1100, 720);
    auto* view = new CHistoryRecUI(&window);
    view->resize(window.size());
    view->ShowRecords(kCategoryMessages, chats.list);
    window.show();
    QCoreApplication::processEvents();
    auto* bubble = view->Items()->Row(0).FindAs<QLabel>("rhEdit_msg_sms");
    EXPECT_GT(bubble->width(), 300);
}

TEST_F(DataViewTest, LetterIndexCountsAndFiltersContacts) {
    std::vector<std::unique_ptr<DBITEM_AdrBFriend>> people;
    ItemList list;
    for (const wchar_t* name : {L"王芳", L"吴磊", L"李雷", L"Wendy", L"周杰"}) {
        people.push_back(std::make_unique<DBITEM_AdrBFriend>());
        people.back()->DisplayName = name;
        list.push_back(people.back().get());
    }
    view_->ShowRecords(kCategoryContacts, list);
    EXPECT_TRUE(view_->Ctl().Find("pyindex")->isVisibleTo(view_));
    EXPECT_EQ(view_->LetterCounts()['w' - 'a'], 3);
    EXPECT_FALSE(Enabled("btn_PY0"));  // nobody under A
    ASSERT_TRUE(Click(view_, "btn_PY22"));  // W
    EXPECT_EQ(view_->Partners()->Count(), 3);
    EXPECT_EQ(view_->Partners()->Row(2).Text("IText_id_addr"), L"Wendy");
    // The card of the first listed person is on the right.
    EXPECT_EQ(view_->Items()->Row(0).Text("IText_id"), L"王芳");
    ASSERT_TRUE(Click(view_, "btn_PY"));
    EXPECT_EQ(view_->Partners()->Count(), 5);
}

TEST_F(DataViewTest, SortSelectorListsAndSorts) {
    ShowConversations();
    auto* sort = view_->Ctl().FindAs<QComboBox>("btn_ShowSort");
    EXPECT_EQ(sort->count(), 6);  // messages: no count sorts, but deleted first
    sort->setCurrentIndex(2);      // name ascending
    emit sort->activated(2);
    EXPECT_EQ(Partners(), (std::vector<std::wstring>{L"Anna", L"李娜", L"Long talk", L"张伟"}));

    // A language switch keeps the order, the show mode and their selectors.
    ChooseShowMode(kShowOnlyDeleted);
    UseProductLanguage("EN");
    view_->ApplyTexts();
    EXPECT_EQ(sort->currentText().toStdWString(), LanguageText(L"NameAsce"));
    EXPECT_EQ(view_->Ctl().FindAs<QComboBox>("btn_ShowType")->currentIndex(), kShowOnlyDeleted);
    EXPECT_EQ(Partners(), (std::vector<std::wstring>{L"Anna", L"李娜"}));
    UseProductLanguage("CN");
}

TEST_F(DataViewTest, LongListsBuildRowsAsTheyScroll) {
    std::vector<MessageSample> one = {{L"hi", 1}};
    for (int i = 0; i < 3000; ++i) chats_.Add(L"partner " + std::to_wstring(i), one);
    view_->ShowRecords(kCategoryMessages, chats_.list);
    CXMsgList* list = view_->Partners();
    EXPECT_EQ(list->Count(), 3000);
    QCoreApplication::processEvents();
    const int onScreen = list->BuiltCount();
    EXPECT_LT(onScreen, 60);
    // Scrolling fills the same row widgets with other partners.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(list->BuiltCount(), onScreen);
    EXPECT_EQ(list->Row(2999).Text("IText_id_sms"), L"partner 2999");
    ASSERT_TRUE(list->Row(2999).Root()->isVisible());
    // Selecting a far row brings it into view and shows its items.
    list->Select(1500);
    EXPECT_EQ(list->Row(1500).Text("IText_id_sms"), L"partner 1500");
    EXPECT_TRUE(list->Row(1500).Root()->property("selected").toBool());
    EXPECT_EQ(view_->Items()->Count(), 1);
}

TEST_F(DataViewTest, AttachmentLinkOpensACopyOutsideTheBackup) {
    TempFolder backup;
    const std::string file = backup.Sub("IMG_0001.JPG");
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("jpeg", out);
        std::fclose(out);
    }
    const std::wstring name = L"IMG_0001.JPG";
    FriendItem partner;
    partner.name = L"Chat";
    BaseItem attachment;
    attachment.title = &name;
    attachment.subtitle = &file;
    partner.items.push_back(&attachment);
    ItemList list{&partner};
    view_->ShowRecords(kCategoryMessageAttachments, list);
    auto* link = view_->Items()->Row(0).FindAs<QLabel>("IText_id");
    ASSERT_NE(link, nullptr);
    emit link->linkActivated("IMG_0001.JPG");
    ASSERT_TRUE(WaitUntil([&] { return !session_.OpenedByFileManager().empty(); }));
    const fs::path opened = session_.OpenedByFileManager().front();
    EXPECT_EQ(opened.filename(), "IMG_0001.JPG");
    EXPECT_NE(opened.parent_path(), fs::path(backup.path()));
    EXPECT_EQ(fs::directory_iterator(backup.path())->path(), fs::path(file));  // nothing written beside it
}

TEST_F(DataViewTest, BrowserRowCopiesItsAddress) {
    const std::wstring title = L"Example";
    const std::string url = "https://example.com/a?b=1";
    FriendItem row;
    row.name = title;
    row.subtitle = &url;
    row.kind = kSafariHistoryRow;
    ItemList list{&row};
    view_->ShowRecords(kCategorySafari, list);
    std::wstring notice;
    WhenWindowShows("UINewdownWnd", [&](QWidget* box) {
        notice = ui::Controls(box).Text("msessage");
        Click(box, "confirm");
    });
    ASSERT_TRUE(Click(view_->Partners()->Row(0).Root(), "copyurl"));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), url);
    EXPECT_EQ(notice, LanguageText(L"LinkCopyed"));
}

// Entries of the browser's stores: each row shows title, address and visit
// time; "openurl" hands the address to the desktop, "copyurl" copies it, and
// a bookmark without an address says it has none.
TEST_F(DataViewTest, BrowserEntriesShowTheirTimeAndActOnTheirAddress) {
    DBITEM_Safari visit, bookmark;
    visit.Title = L"新闻, today";
    visit.Url = "https://news.example/a,b?q=1";
    visit.time = 978307200 + 700000000.5;
    visit.deleted = 1;
    bookmark.Title = L"No address";
    bookmark.IsBookmark = 1;
    ItemList list{&visit, &bookmark};
    view_->ShowRecords(kCategorySafari, list);
    ASSERT_EQ(view_->Partners()->Count(), 2);
    auto row = view_->Partners()->Row(0);
    EXPECT_EQ(row.Text("IText_id_safari"), L"新闻, today");
    EXPECT_EQ(row.Text("IText_lastmsg_safari"), L"https://news.example/a,b?q=1");
    EXPECT_EQ(row.Text("IText_time"), RecordDateTimeText(visit.time));
    EXPECT_FALSE(row.Text("IText_time").empty());

    struct Case {
        int row;
        const char* button;
        const wchar_t* notice;  // null: none
        std::string clipboard;  // afterwards
    } const cases[] = {
        {0, "copyurl", L"LinkCopyed", visit.Url},
        {1, "copyurl", L"AddrNotExist", visit.Url},
    };
    QApplication::clipboard()->setText("before");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::wstring notice;
        WhenWindowShows("UINewdownWnd", [&](QWidget* box) {
            notice = ui::Controls(box).Text("msessage");
            Click(box, "confirm");
        });
        ASSERT_TRUE(Click(view_->Partners()->Row(c.row).Root(), c.button));
        EXPECT_EQ(notice, LanguageText(c.notice));
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), c.clipboard);
    }
    ASSERT_TRUE(Click(view_->Partners()->Row(0).Root(), "openurl"));
    ASSERT_TRUE(WaitUntil([&] { return !session_.OpenedByFileManager().empty(); }));
    EXPECT_EQ(session_.OpenedByFileManager(), std::vector<std::string>{visit.Url});
}

TEST_F(DataViewTest, SenderButtonOpensTheDetailsOfItsConversation) {
    ShowConversations();
    ASSERT_GE(SelectPartner(L"Anna"), 0);
    std::wstring phone;
    WhenWindowShows("FriendWnd", [&](QWidget* details) {
        phone = ui::Controls(details).Text("phone");
        details->close();
    });
    ASSERT_TRUE(Click(view_->Items()->Row(0).Root(), "btn_User"));
    EXPECT_EQ(phone, L"Anna");
}

TEST_F(DataViewTest, AccountChooserListsAccountsAndNeedsAChoice) {
    QWidget frame;
    auto* list = new QListWidget(&frame);
    list->setObjectName("Localuser_list");
    auto* header = new QLabel(&frame);
    header->setObjectName("User_select");
    CHistoryRecUI* view = new CHistoryRecUI(&frame);
    std::vector<ChatAccount> accounts = {{L"小明", L"12345", "k1"}, {L"Tom", L"67890", "k2"}};
    view->FillAccountChooser(kCategoryQqChat, accounts);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(ui::List(list).Row(1).Text("item_Nickname"), L"Tom");
    EXPECT_EQ(header->text().toStdWString(), LanguageText(L"SelectQQUser"));
    list->setCurrentRow(-1);
    ui::Notify click;
    click.type = ui::kClick;
    click.name = "btn_viewRec";
    view->OnNotify(click);  // nothing chosen: nothing happens
    EXPECT_EQ(view->Partners()->Count(), 0);
}

}  // namespace
