#include "shell/desktop/history_rec_ui.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "analysis/account_store.h"
#include "analysis/category_export.h"
#include "categories/category_registry.h"
#include "export/export_run.h"
#include "extract/system/address_book_person.h"
#include "extract/system/message_records.h"
#include "platform/known_folders.h"
#include "platform/text_codec.h"
#include "shell/desktop/desktop_export_ui.h"
#include "shell/desktop/export_report_notice.h"
#include "shell/desktop/desktop_open.h"
#include "shell/desktop/friend_wnd.h"
#include "shell/desktop/list_container_ui.h"
#include "shell/desktop/main_window_messages.h"
#include "shell/desktop/message_dialog.h"
#include "shell/desktop/safari_row_actions.h"
#include "shell/desktop/xmsg_list.h"
#include "config/language_text.h"
#include "shell/ui/ui_list.h"
#include "shell/ui/ui_skin.h"
#include "runtime/run_log_line.h"
#include "runtime/usage_event.h"

namespace fs = std::filesystem;

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The friend filters in the order of their filter codes.
const struct {
    const char* control;
    int filterCode;
} kFriendFilters[] = {
    {"opt_all", kFilterAll},         {"opt_friend", kFilterFriends}, {"opt_chat", kFilterGroups},
    {"opt_public", kFilterPublic},   {"opt_unknow", kFilterUnknown}, {"opt_safari_all", kFilterAll},
    {"opt_safari_history", kFilterSafariHistory}, {"opt_safari_bookmarks", kFilterSafariBookmarks},
};

// Sort selector entries: the long list of the chat categories, the short one
// (without the counts) of all others; categories whose conversations read in
// time order also offer their deleted items first. Each entry stands for its
// sort code.
const struct {
    const wchar_t* key;
    int sortCode;
    bool longListOnly;
    bool timeOrderedOnly;
} kSortEntries[] = {
    {L"DefaultSort", kSortDefault, false, false}, {L"NumberDesc", kSortCountDesc, true, false},
    {L"NumberAsce", kSortCountAsc, true, false},  {L"NameDesc", kSortNameDesc, false, false},
    {L"NameAsce", kSortNameAsc, false, false},    {L"TimeDesc", kSortTimeDesc, false, false},
    {L"TimeAsce", kSortTimeAsc, false, false},    {L"DeletedFirst", kSortDeletedFirst, false, true},
};

}  // namespace

CHistoryRecUI::CHistoryRecUI(QWidget* parent) : QWidget(parent), run_(*this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    int containers = 0;
    const ui::ControlFactory factory = {
        {"FriendList", [this](QWidget* at) { return partners_ = new CXMsgList(CXMsgList::kListMode, at); }},
        {"ChatList", [this](QWidget* at) { return items_ = new CXMsgList(CXMsgList::kChatMode, at); }},
        {"ListContainer", [&containers](QWidget* at) { return new CListContainerUI(containers++, at); }},
    };
    if (QWidget* content = ui::LoadLayout("WeChatHistory.xml", this, &factory)) {
        layout->addWidget(content);
        controls_.SetRoot(content);
    } else {
        controls_.SetRoot(this);
    }
    // Without the layout the view still has its two lists, so nothing below
    // needs to ask for them.
    if (!partners_) {
        partners_ = new CXMsgList(CXMsgList::kListMode, this);
        partners_->setObjectName("FriendList");
    }
    if (!items_) {
        items_ = new CXMsgList(CXMsgList::kChatMode, this);
        items_->setObjectName("ChatList");
    }
    partners_->SetHandler(this);
    items_->SetHandler(this);
    ui::ConnectControls(controls_.Root(), this);
    ApplyControlTexts();
}

CHistoryRecUI::~CHistoryRecUI() { run_.Wait(); }

template <typename Work>
void CHistoryRecUI::OnUiThread(Work work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

QWidget* CHistoryRecUI::MainWindowControl(const char* name) const {
    return window() ? window()->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
}

bool CHistoryRecUI::StartAnalysis(const std::string& backupFolder, int category, int viewOption) {
    records_.clear();
    category_ = -1;
    Clear();
    ++generation_;
    refusal_ = ManifestProblem::kNone;
    return run_.Start(backupFolder, category, viewOption) != 0;
}

void CHistoryRecUI::ShowRecords(int category, const ItemList& records) {
    category_ = category;
    records_ = records;
    partnerFilter_ = ListFilter();
    itemFilter_ = ListFilter();
    kindIndex_ = 0;
    items_->SetGrid(Category(category).rows == RowLayout::kPhotos);
    controls_.SetVisible("pyindex", Category(category).letterIndex);
    controls_.SetVisible("friendfilter", Category(category).chatAccounts);
    // A call has no items of its own: its list takes the whole width.
    const bool itemPane = Category(category).rows != RowLayout::kCalls;
    items_->setVisible(itemPane);
    controls_.SetVisible("pager", itemPane);
    if (auto* lists = controls_.Root()->findChild<QBoxLayout*>("history_lists"); lists && lists->count() > 1) {
        // A hidden pane keeps its stretch otherwise; shown again, it gets the layout's own.
        if (itemPaneStretch_ < 0) itemPaneStretch_ = lists->stretch(1);
        lists->setStretch(1, itemPane ? itemPaneStretch_ : 0);
    }
    controls_.SetChecked("opt_all", true);
    ApplyControlTexts();
    if (auto* search = controls_.FindAs<QLineEdit>("edit_search")) {
        const QSignalBlocker quiet(search);
        search->clear();
    }
    FillPartners();
}

void CHistoryRecUI::Clear() {
    partners_->SetEmptyText(std::wstring());
    items_->SetEmptyText(std::wstring());
    partners_->Clear();
    items_->Clear();
    itemRows_.clear();
    pager_.Reset(0, Category(category_).itemPageSize);
    UpdatePagerBar();
    UpdateSelectionCounter();
}

void CHistoryRecUI::ApplyTexts() {
    ApplyControlTexts();
    // A language switch shows the current list in the new language.
    if (category_ >= 0) FillPartners();
}

void CHistoryRecUI::ApplyControlTexts() {
    static const struct {
        const char* control;
        const wchar_t* key;
    } kTexts[] = {
        {"btn_search", L"Search"},
        {"opt_all", L"All"},
        {"opt_friend", L"Friend"},
        {"opt_chat", L"Chat"},
        {"opt_public", L"PublicNumber"},
        {"opt_unknow", L"UnknownFriend"},
        {"btn_PY", L"PinYinAll"},
        {"ShowAll1", L"ShowAll"},
        {"ShowAll2", L"OnlyShowDelete"},
        {"ShowAll3", L"OnlyShowExist"},
        {"label_page1", L"ToPage"},
        {"label_page2", L"Page"},
        {"btn_gotopage", L"OK"},
        {"selectall", L"SelectAll"},
        {"btn_msgback", L"PreviousStep"},
        {"btn_recopvery_to_pc", L"RecopveryToPc"},
        {"cgItemText", L"CgItemText"},
    };
    for (const auto& entry : kTexts) controls_.SetText(entry.control, LanguageText(entry.key));
    // The search key is the edit's hint, not its content.
    if (auto* search = controls_.FindAs<QLineEdit>("edit_search"))
        search->setPlaceholderText(QString::fromStdWString(LanguageText(L"EditSearch")));
    RefillShowTypeSelector();
    RefillSortSelector();
    UpdatePagerBar();
    UpdateSelectionCounter();
}

void CHistoryRecUI::RefillShowTypeSelector() {
    auto* selector = controls_.FindAs<QComboBox>("btn_ShowType");
    if (!selector) return;
    const QSignalBlocker quiet(selector);
    selector->clear();
    for (const wchar_t* key : {L"ShowAll", L"OnlyShowDelete", L"OnlyShowExist"})
        selector->addItem(QString::fromStdWString(LanguageText(key)));
    selector->setCurrentIndex(partnerFilter_.showMode);
}

void CHistoryRecUI::RefillSortSelector() {
    auto* selector = controls_.FindAs<QComboBox>("btn_ShowSort");
    if (!selector) return;
    const QSignalBlocker quiet(selector);
    selector->clear();
    const bool longList = Category(category_).longSortList;
    const bool timeOrdered = ListsItemsByTime(category_);
    for (const auto& entry : kSortEntries) {
        if ((entry.longListOnly && !longList) || (entry.timeOrderedOnly && !timeOrdered)) continue;
        selector->addItem(QString::fromStdWString(LanguageText(entry.key)), entry.sortCode);
    }
    selector->setVisible(true);
    selector->setEnabled(true);
    // A new result starts at the default order; a language switch keeps the
    // order the list is in.
    selector->setCurrentIndex(std::max(0, selector->findData(partnerFilter_.sortCode)));
}

void CHistoryRecUI::FillPartners(int filterCode, int showMode, int sortCode) {
    if (filterCode >= 0) partnerFilter_.filterCode = filterCode;
    if (showMode >= 0) partnerFilter_.showMode = itemFilter_.showMode = showMode;
    if (sortCode >= 0) partnerFilter_.sortCode = itemFilter_.sortCode = sortCode;
    ListedRows listed = ListPartnerRows(category_, records_, partnerFilter_);
    // Filters that leave nothing of a result say so in both panes.
    const bool nothingListed = listed.rows.empty() && !records_.empty();
    partners_->SetEmptyText(nothingListed ? LanguageText(L"NothingMatches") : std::wstring());
    items_->SetEmptyText(nothingListed ? LanguageText(L"NothingMatches") : std::wstring());
    letterCounts_ = listed.letterCounts;
    items_->Clear();
    itemRows_.clear();
    pager_.Reset(0, Category(category_).itemPageSize);
    UpdatePagerBar();
    // Setting the rows selects the first, which fills the item list.
    partners_->SetRows(category_, std::move(listed.rows));
    UpdateLetterIndex();
    UpdateSelectionCounter();
}

void CHistoryRecUI::ShowItemsOf(int partnerRow) {
    itemRows_.clear();
    BaseItem* record = partners_->Record(partnerRow);
    if (const auto* partner = dynamic_cast<const FriendItem*>(record); partner && !partner->items.empty()) {
        const ItemList* kindList = kindIndex_ > 0 ? partner->FindFilterList(kindIndex_) : nullptr;
        if (kindList && kindList->empty()) kindList = nullptr;
        itemRows_ = ListItemRows(category_, *partner, itemFilter_, kindList);
    } else if (record && Category(category_).rows != RowLayout::kCalls) {
        // Records without items (a contact, a note) show themselves as a card;
        // a call's row says all there is.
        itemRows_.push_back(record);
    }
    pager_.Reset(itemRows_.size(), Category(category_).itemPageSize);
    const bool itemsExpected = record && Category(category_).rows != RowLayout::kCalls;
    items_->SetEmptyText(itemRows_.empty() && itemsExpected ? LanguageText(L"NothingMatches") : std::wstring());
    FillItemPage();
}

void CHistoryRecUI::FillItemPage() {
    const auto first = itemRows_.begin() + static_cast<std::ptrdiff_t>(pager_.FirstRow());
    const auto end = itemRows_.begin() + static_cast<std::ptrdiff_t>(pager_.EndRow());
    items_->SetRowChecksVisible(Category(category_).ticksItems);
    items_->SetRows(category_, std::vector<BaseItem*>(first, end));
    UpdatePagerBar();
}

void CHistoryRecUI::UpdatePagerBar() {
    const PagerBar bar = pager_.Bar(LanguageText(L"Page"));
    controls_.SetText("totaltext", bar.totalText);
    controls_.SetText("edit_page", bar.pageEditText);
    controls_.SetEnabled("edit_page", bar.pageEditEnabled);
    controls_.SetEnabled("btn_gotopage", bar.pageEditEnabled);
    controls_.SetEnabled("btn_startpage", bar.startEnabled);
    controls_.SetEnabled("btn_backpage", bar.startEnabled);
    controls_.SetEnabled("btn_nextpage", bar.nextEnabled);
    controls_.SetEnabled("btn_endpage", bar.nextEnabled);
}

void CHistoryRecUI::UpdateLetterIndex() {
    const int picked = partnerFilter_.sortCode - kLetterSortBase;
    for (int letter = 0; letter < kLetterCount; ++letter) {
        const std::string name = "btn_PY" + std::to_string(letter);
        const int count = letterCounts_[static_cast<size_t>(letter)];
        controls_.SetToolTip(name, std::wstring(1, static_cast<wchar_t>(L'A' + letter)) + L": " + std::to_wstring(count));
        controls_.SetEnabled(name, count > 0 || letter == picked);
    }
}

void CHistoryRecUI::OnSearchText(const std::wstring& text) {
    partnerFilter_.searchText = itemFilter_.searchText = text;
    FillPartners();
}

void CHistoryRecUI::OnSearchButton() {
    const std::wstring text = controls_.Text("edit_search");
    itemFilter_.searchText = text;
    if (!controls_.IsChecked("opt_all")) {
        partnerFilter_.filterCode = kFilterAll;
        controls_.SetChecked("opt_all", true);
    }
    partnerFilter_.searchText = text;
    FillPartners();
}

void CHistoryRecUI::OnPagerClick(const std::string& name) {
    bool moved = false;
    if (name == "btn_startpage") {
        moved = pager_.ToFirst();
    } else if (name == "btn_backpage") {
        moved = pager_.ToPrevious();
    } else if (name == "btn_nextpage") {
        moved = pager_.ToNext();
    } else if (name == "btn_endpage") {
        moved = pager_.ToLast();
    } else if (name == "btn_gotopage") {
        bool number = false;
        const long long page = QString::fromStdWString(controls_.Text("edit_page")).trimmed().toLongLong(&number);
        moved = pager_.ToNumber(number ? page : 1);
    }
    if (moved)
        FillItemPage();
    else
        UpdatePagerBar();
}

void CHistoryRecUI::OnNotify(const ui::Notify& notify) {
    if (notify.row >= 0) {
        OnRowClick(notify);
    } else if (notify.type == ui::kClick) {
        OnClick(notify);
    } else if (notify.type == ui::kItemSelect) {
        if (notify.name == "FriendList") {
            ShowItemsOf(notify.index);
        } else if (notify.name == "btn_ShowType") {
            FillPartners(-1, notify.index, -1);
        } else if (notify.name == "btn_ShowSort") {
            auto* selector = controls_.FindAs<QComboBox>("btn_ShowSort");
            const int code = selector ? selector->itemData(notify.index).toInt() : notify.index;
            FillPartners(-1, -1, code);
        }
    } else if (notify.type == ui::kTextChanged && notify.name == "edit_search") {
        OnSearchText(platform::Utf8ToWide(notify.text));
    } else if (notify.type == ui::kSelectChanged) {
        if (notify.name == "selectall") {
            SelectAll(notify.index == 1);
        } else if (notify.index == 1) {
            // The filter options are exclusive buttons: the chosen one reports.
            for (const auto& filter : kFriendFilters)
                if (notify.name == filter.control) FillPartners(filter.filterCode);
        }
    }
}

void CHistoryRecUI::OnClick(const ui::Notify& notify) {
    const std::string& name = notify.name;
    for (const auto& filter : kFriendFilters)
        if (name == filter.control) return FillPartners(filter.filterCode);
    if (name == "btn_startpage" || name == "btn_backpage" || name == "btn_nextpage" || name == "btn_endpage" ||
        name == "btn_gotopage") {
        OnPagerClick(name);
    } else if (StartsWith(name, "select_item_")) {
        kindIndex_ = std::atoi(name.c_str() + 12);
        ShowItemsOf(partners_->SelectedIndex());
    } else if (name == "btn_search") {
        OnSearchButton();
    } else if (name == "btn_viewRec") {
        ViewChosenAccount();
    } else if (name == "btn_msgback") {
        BackFromResults();
    } else if (name == "btn_userback") {
        PostToMainWindow(kMsgShowPage, 3, 0);
    } else if (name == "FriendInfo") {
        OpenDetails(partners_->Record(partners_->SelectedIndex()));
    } else if (StartsWith(name, "btn_rec")) {
        ExportSelection();
    } else if (name == "btn_PY") {
        FillPartners(-1, -1, kSortDefault);
    } else if (StartsWith(name, "btn_PY")) {
        const int letter = std::atoi(name.c_str() + 6);
        if (letter >= 0 && letter < kLetterCount) FillPartners(-1, -1, kLetterSortBase + letter);
    }
}

void CHistoryRecUI::OnRowClick(const ui::Notify& notify) {
    const bool partnerRow = partners_->isAncestorOf(notify.control);
    CXMsgList* list = partnerRow ? partners_ : items_;
    const RowContent* content = list->Content(notify.row);
    const BaseItem* record = list->Record(notify.row);
    if (!content || !record) return;
    if (notify.type == ui::kSelectChanged && notify.name == "selectitem") {
        UpdateSelectionCounter();
    } else if (notify.type == ui::kLink) {
        const std::wstring text = platform::Utf8ToWide(notify.text);
        for (const auto& [linkText, file] : content->links)
            if (linkText == text) return OpenRecordFile(*record, file);
    } else if (notify.type != ui::kClick) {
        return;
    } else if (notify.name == "openurl") {
        OpenRowAddress(content->url);
    } else if (notify.name == "copyurl") {
        CopyRowAddress(window(), content->url);
    } else if (notify.name == "btn_User") {
        // A chat item's button stands for its sender, any other row's for itself.
        OpenDetails(record->sender ? record->sender : record);
    } else if (notify.name == "image" || StartsWith(notify.name, "btn_photo")) {
        OpenRecordFile(*record, content->file);
    }
}

void CHistoryRecUI::OpenRecordFile(const BaseItem& record, const std::string& file) {
    const CategoryExtraction* extraction = Category(category_).extraction;
    CategoryResult* result = run_.Result();
    if (file.empty() || !extraction || !extraction->readableFile || !result) return OpenRowFile(file);
    // The category makes its file readable first (an encrypted backup's is decrypted now).
    std::string problem;
    const std::string readable = extraction->readableFile(*result, record, problem);
    if (readable.empty()) {
        AppendRunLogLine("cannot open " + file + ": " + problem);
        return;
    }
    OpenRowFile(readable);
}

void CHistoryRecUI::OpenRowFile(const std::string& file) {
    std::error_code error;
    const fs::path source = fs::u8path(file);
    if (file.empty() || !fs::is_regular_file(source, error)) return;
    // Viewers get a copy in a folder of our own, made private for this run:
    // the backup is never handed to a program that might write to it.
    static QTemporaryDir folder(QDir::tempPath() + "/tarvenix-open-XXXXXX");
    if (!folder.isValid()) return;
    const fs::path copy = fs::u8path(folder.path().toStdString()) / source.filename();
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing, error);
    if (!error) OpenWithDesktop(copy.u8string());
}

void CHistoryRecUI::OpenDetails(const BaseItem* record) {
    if (!record) return;
    FriendDetails details;
    details.nick = RowName(*record);
    if (const auto* person = dynamic_cast<const DBITEM_AdrBFriend*>(record)) {
        details.phone = person->Phones.empty() ? person->PrimaryPhone : person->Phones.front();
        details.address = person->Address;
        details.sign = person->Note;
    } else if (const auto* conversation = dynamic_cast<const DBITEM_MsgFriend*>(record)) {
        details.username = conversation->Partner;
        details.phone = conversation->Partner;
    } else if (const auto* partner = dynamic_cast<const FriendItem*>(record)) {
        details.username = platform::Utf8ToWide(partner->id1);
        details.wxid = platform::Utf8ToWide(partner->id2);
    }
    CFriendWnd window(details);
    window.DoModal(this->window());
}

void CHistoryRecUI::FillAccountChooser(int category, const std::vector<ChatAccount>& accounts) {
    ui::List list(qobject_cast<QListWidget*>(MainWindowControl("Localuser_list")));
    list.RemoveAll();
    ui::Controls frame(window());
    frame.SetText("User_select", LanguageText(Category(category).accountChooserKey));
    frame.SetText("header_appID", LanguageText(Category(category).accountNumberKey));
    for (const ChatAccount& account : accounts) {
        const ui::Controls row = list.AddRow("Item_LocalUser.xml");
        row.SetText("item_Nickname", account.nickname);
        row.SetText("item_id", account.number);
    }
}

void CHistoryRecUI::ViewChosenAccount() {
    const ui::List list(qobject_cast<QListWidget*>(MainWindowControl("Localuser_list")));
    if (list.SelectedIndex() < 0) return;
    // The records of the chosen account are the run's result.
    ShowRecords(category_ >= 0 ? category_ : run_.Category(), records_);
    controls_.SetChecked("selectall", false);
    PostToMainWindow(kMsgShowPage, 2, 0);
    controls_.SetText("opt_public", LanguageText(Category(category_).groupFilterKey));
}

void CHistoryRecUI::BackFromResults() {
    partners_->Clear();
    items_->Clear();
    const int category = category_ >= 0 ? category_ : run_.Category();
    const bool chooser = (Category(category).chatAccounts || Category(category).wxAttachSelector) &&
                         run_.Accounts() && run_.Accounts()->accounts.size() > 1;
    PostToMainWindow(kMsgShowPage, chooser ? 1 : 3, 0);
}

void CHistoryRecUI::SelectAll(bool selected) {
    const int tick = selected ? 1 : 0;
    for (int i = 0; i < partners_->Count(); ++i) {
        BaseItem* record = partners_->Record(i);
        record->selected = tick;
        if (auto* partner = dynamic_cast<FriendItem*>(record))
            for (BaseItem* item : partner->items) item->selected = tick;
    }
    partners_->RefreshChecks();
    items_->RefreshChecks();
    UpdateSelectionCounter();
}

int CHistoryRecUI::SelectedCount() const {
    int count = 0;
    for (const BaseItem* record : records_) count += record->selected ? 1 : 0;
    return count;
}

void CHistoryRecUI::SetSelectionCounter(QLabel* counter) {
    selectionCounter_ = counter;
    controls_.SetVisible("SelectedNumber", counter == nullptr);
    UpdateSelectionCounter();
}

int CHistoryRecUI::TotalCount() const { return static_cast<int>(records_.size()); }

void CHistoryRecUI::UpdateSelectionCounter() {
    const std::wstring text = WithNumbers(LanguageText(L"SelectedNumber"), {SelectedCount(), TotalCount()});
    if (selectionCounter_) selectionCounter_->setText(QString::fromStdWString(text));
    controls_.SetText("SelectedNumber", text);
}

void CHistoryRecUI::ExportSelection() {
    if (run_.Running()) return;
    ReportUsageEvent(12, FramedUsageText("click OutRecords btn"));
    // The export's pictures and page assets come from the skin beside the program.
    const std::string appFolder = fs::u8path(ui::SkinFolder()).parent_path().u8string();
    const ExportSource source = AnalysisExportSource(run_, deviceName_, appFolder);
    std::vector<BaseItem*> entries(records_.begin(), records_.end());
    DesktopExportUi exportUi(window());
    ShowExportNotice(window(), StartExport(source, entries, exportUi));
}

void CHistoryRecUI::PostToMainWindow(int message, intptr_t wParam, intptr_t lParam) {
    if (MainWindowSink* target = target_.load()) target->Post(message, wParam, lParam);
}

void CHistoryRecUI::AnalysisStarted(int category) {
    const ViewPanel panel = Category(category).panel;
    OnUiThread([this, panel] {
        items_->SetGrid(panel == kPanelPhotos || panel == kPanelVideos);
        if (auto* search = controls_.FindAs<QLineEdit>("edit_search")) {
            const QSignalBlocker quiet(search);
            search->clear();
        }
    });
}

void CHistoryRecUI::BackupNotReadable(ManifestProblem problem) {
    refusal_ = problem;
    if (problem == ManifestProblem::kEncrypted) return;
    OnUiThread([this, problem] { ShowPrompt(nullptr, LanguageText(ManifestProblemKey(problem)), false); });
}

void CHistoryRecUI::AnalysisProgress(int percent) { PostToMainWindow(kMsgProgress, 0, percent); }

void CHistoryRecUI::AccountsToChoose(int category, const std::vector<ChatAccount>& accounts) {
    OnUiThread([this, category, accounts, generation = generation_.load()] {
        if (generation != generation_) return;
        category_ = category;
        FillAccountChooser(category, accounts);
    });
}

void CHistoryRecUI::AnalysisFinished(int category, int page, const ItemList* records) {
    // The records stay owned by the run until the next one starts, which
    // cannot happen before this queued fill has run.
    const bool listed = records != nullptr;
    const bool accountsFound = Category(category).chatAccounts && page != kPageNothingFound;
    ItemList shown = listed ? *records : ItemList();
    OnUiThread([this, category, listed, accountsFound, shown = std::move(shown), generation = generation_.load()] {
        if (generation != generation_) return;
        if (accountsFound) {
            // Contacts lists have no conversation to show a partner's details of.
            controls_.SetVisible("FriendInfo", Category(category).conversations);
            controls_.SetVisible("edit_search", true);
            controls_.SetVisible("btn_search", true);
            controls_.SetChecked("selectall", false);
        }
        if (!listed) return;
        const CategoryDescriptor& descriptor = Category(category);
        controls_.SetVisible("edit_search", descriptor.searchArea);
        controls_.SetVisible("btn_search", descriptor.searchArea);
        controls_.SetVisible("wxAttachSelect", descriptor.wxAttachSelector);
        controls_.SetChecked("selectall", false);
        ShowRecords(category, shown);
    });
    PostToMainWindow(kMsgShowPage, page, 0);
}
