#include "shell/desktop/history_rec_ui.h"

#include <filesystem>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "analysis/category_export.h"
#include "analysis/main_window_messages.h"
#include "export/export_run.h"
#include "model/category_id.h"
#include "extract/system/record_time_text.h"
#include "shell/desktop/desktop_export_ui.h"
#include "shell/desktop/message_dialog.h"
#include "shell/language_text.h"
#include "shell/ui/ui_skin.h"
#include "shell/usage_event.h"

namespace {

// The mark of deleted records in every list.
const QColor kDeletedColour(0xD9, 0x2D, 0x20);

std::wstring RecordText(const BaseItem& record) {
    if (const auto* partner = dynamic_cast<const FriendItem*>(&record)) {
        if (!partner->name.empty()) return partner->name;
    }
    std::wstring text = record.title ? *record.title : std::wstring();
    if (record.subtitle && !record.subtitle->empty()) text += (text.empty() ? L"" : L"  ") + *record.subtitle;
    return text;
}

QListWidgetItem* AddRecordRow(QListWidget* list, const BaseItem& record, const std::wstring& text, bool checkable) {
    auto* row = new QListWidgetItem(QString::fromStdWString(text), list);
    if (checkable) {
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(record.selected ? Qt::Checked : Qt::Unchecked);
    }
    if (record.deleted) row->setForeground(kDeletedColour);
    return row;
}

}  // namespace

CHistoryRecUI::CHistoryRecUI(QWidget* parent) : QWidget(parent), run_(*this) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* content = ui::LoadLayout("WeChatHistory.xml", this)) {
        layout->addWidget(content);
        controls_.SetRoot(content);
    } else {
        controls_.SetRoot(this);
    }
    if (auto* partners = controls_.FindAs<QListWidget>("FriendList")) {
        connect(partners, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { OnPartnerChecked(item); });
    }
    ui::ConnectControls(controls_.Root(), this);
    ApplyTexts();
}

CHistoryRecUI::~CHistoryRecUI() { run_.Wait(); }

template <typename Work>
void CHistoryRecUI::OnUiThread(Work work) {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

bool CHistoryRecUI::StartAnalysis(const std::string& backupFolder, int category, int viewOption) {
    records_.clear();
    Clear();
    ++generation_;
    return run_.Start(backupFolder, category, viewOption) != 0;
}

void CHistoryRecUI::Clear() {
    filling_ = true;
    if (auto* partners = controls_.FindAs<QListWidget>("FriendList")) partners->clear();
    if (auto* items = controls_.FindAs<QListWidget>("ChatList")) items->clear();
    filling_ = false;
    UpdateSelectionCounter();
}

void CHistoryRecUI::ApplyTexts() {
    static const struct {
        const char* control;
        const wchar_t* key;
    } kTexts[] = {
        {"edit_search", L"EditSearch"},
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
    if (auto* search = controls_.FindAs<QLineEdit>("edit_search")) {
        // The key is the edit's hint, not its content.
        search->clear();
        search->setPlaceholderText(QString::fromStdWString(LanguageText(L"EditSearch")));
    }
}

void CHistoryRecUI::FillPartners() {
    auto* partners = controls_.FindAs<QListWidget>("FriendList");
    if (!partners) return;
    filling_ = true;
    partners->clear();
    for (BaseItem* record : records_) {
        std::wstring text = RecordText(*record);
        if (record->time != 0 && !dynamic_cast<FriendItem*>(record))
            text = RecordDateTimeText(record->time) + L"  " + text;
        AddRecordRow(partners, *record, text, true);
    }
    filling_ = false;
    if (auto* items = controls_.FindAs<QListWidget>("ChatList")) items->clear();
    if (partners->count() > 0) partners->setCurrentRow(0);
    UpdateSelectionCounter();
}

void CHistoryRecUI::ShowItemsOf(int partnerRow) {
    auto* items = controls_.FindAs<QListWidget>("ChatList");
    if (!items) return;
    items->clear();
    if (partnerRow < 0 || partnerRow >= static_cast<int>(records_.size())) return;
    const auto* partner = dynamic_cast<const FriendItem*>(records_[static_cast<size_t>(partnerRow)]);
    if (!partner) return;
    for (const BaseItem* item : partner->items) {
        std::wstring text = RecordDateTimeText(item->time);
        const std::wstring body = RecordText(*item);
        if (!body.empty()) text += L"\n" + body;
        AddRecordRow(items, *item, text, false);
    }
}

void CHistoryRecUI::OnPartnerChecked(QListWidgetItem* item) {
    if (filling_ || !item) return;
    const int row = item->listWidget()->row(item);
    if (row < 0 || row >= static_cast<int>(records_.size())) return;
    records_[static_cast<size_t>(row)]->selected = item->checkState() == Qt::Checked ? 1 : 0;
    UpdateSelectionCounter();
}

void CHistoryRecUI::SelectAll(bool selected) {
    for (BaseItem* record : records_) record->selected = selected ? 1 : 0;
    auto* partners = controls_.FindAs<QListWidget>("FriendList");
    if (!partners) return;
    filling_ = true;
    for (int i = 0; i < partners->count(); ++i)
        partners->item(i)->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    UpdateSelectionCounter();
}

int CHistoryRecUI::SelectedCount() const {
    int count = 0;
    for (const BaseItem* record : records_) count += record->selected ? 1 : 0;
    return count;
}

void CHistoryRecUI::UpdateSelectionCounter() {
    const QString text = QString::number(SelectedCount());
    if (selectionCounter_) selectionCounter_->setText(text);
    controls_.SetText("SelectedNumber", QString::number(static_cast<qlonglong>(records_.size())).toStdWString());
}

void CHistoryRecUI::ExportSelection() {
    if (run_.Running()) return;
    ReportUsageEvent(12, FramedUsageText("click OutRecords btn"));
    // The export's pictures and page assets come from the skin beside the program.
    const std::string appFolder = std::filesystem::u8path(ui::SkinFolder()).parent_path().u8string();
    const ExportSource source = AnalysisExportSource(run_, deviceName_, appFolder);
    std::vector<BaseItem*> entries(records_.begin(), records_.end());
    DesktopExportUi exportUi(window());
    StartExport(source, entries, exportUi);
}

void CHistoryRecUI::OnNotify(const ui::Notify& notify) {
    if (notify.type == ui::kItemSelect && notify.name == "FriendList") {
        ShowItemsOf(notify.index);
    } else if (notify.type == ui::kSelectChanged && notify.name == "selectall") {
        SelectAll(notify.index == 1);
    } else if (notify.type == ui::kClick && notify.name.compare(0, 7, "btn_rec") == 0) {
        ExportSelection();
    } else if (notify.type == ui::kClick && notify.name == "btn_msgback") {
        PostToMainWindow(kMsgShowPage, 3, 0);
    }
}

void CHistoryRecUI::ShowPanel(ViewPanel) {}

void CHistoryRecUI::ClearSearchBox() {
    OnUiThread([this] {
        if (auto* search = controls_.FindAs<QLineEdit>("edit_search")) search->clear();
    });
}

void CHistoryRecUI::SetSearchAreaVisible(bool visible) {
    OnUiThread([this, visible] { controls_.SetVisible("edit_search", visible); });
}

void CHistoryRecUI::SetAccountInfoVisible(bool visible) {
    OnUiThread([this, visible] { controls_.SetVisible("FriendInfo", visible); });
}

void CHistoryRecUI::SetWxAttachSelectorVisible(bool visible) {
    OnUiThread([this, visible] { controls_.SetVisible("wxAttachSelect", visible); });
}

void CHistoryRecUI::UncheckSelectAll() {
    OnUiThread([this] { controls_.SetChecked("selectall", false); });
}

void CHistoryRecUI::FillTargetList(const ItemList& records) {
    // The records stay owned by the run until the next one starts, which
    // cannot happen before this queued fill has run.
    OnUiThread([this, records, generation = generation_.load()] {
        if (generation != generation_) return;
        records_ = records;
        FillPartners();
    });
}

void CHistoryRecUI::OpenAccountChooser(int) {
    // Chat accounts are not discovered yet, so no run asks for the chooser.
}

void CHistoryRecUI::SetPublicOptionCaption(const std::wstring& caption) {
    OnUiThread([this, caption] { controls_.SetText("opt_public", caption); });
}

void CHistoryRecUI::ShowMessage(const std::wstring& text) {
    OnUiThread([this, text] { ShowPrompt(nullptr, text, false); });
}
