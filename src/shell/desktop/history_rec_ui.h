// The data view: the result page of an analysis inside the main window. It
// owns the analysis run (and with it the records of the last run), lists the
// partners on the left and the items of the current partner on the right,
// with the filters, show modes, sorting, search, letter index and pager of
// its bar, keeps the user's ticks and hands the ticked entries to the export.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include <QWidget>

#include "analysis/analysis_run.h"
#include "analysis/analysis_view.h"
#include "shell/desktop/main_window_messages.h"
#include "view/item_pager.h"
#include "view/partner_list_filter.h"
#include "shell/ui/ui_controls.h"
#include "shell/ui/ui_notify.h"

class CXMsgList;
class QLabel;

class CHistoryRecUI : public QWidget, public AnalysisView, public ui::NotifyHandler {
public:
    explicit CHistoryRecUI(QWidget* parent);
    ~CHistoryRecUI() override;

    // The main window's label that counts the ticked entries ("selnumber");
    // while there is one, the view's own counter stays hidden.
    void SetSelectionCounter(QLabel* counter);
    // The device name the export names its folder by (UTF-8; may be empty).
    void SetDeviceName(const std::string& name) { deviceName_ = name; }

    // Starts the analysis of `category` in `backupFolder`; false when the
    // backup does not open or a run is still going.
    bool StartAnalysis(const std::string& backupFolder, int category, int viewOption);
    // Why the last StartAnalysis did not open the backup; kNone when it did.
    // An encrypted backup is left to the main window, which asks for its
    // password; other reasons are told in a notice.
    ManifestProblem Refusal() const { return refusal_; }
    bool AnalysisRunning() const { return run_.Running(); }
    // Where progress and page messages go (the main window); null drops them.
    void SetMessageTarget(MainWindowSink* target) { target_.store(target); }
    MainWindowSink* MessageTarget() const { return target_.load(); }
    void WaitForAnalysis() { run_.Wait(); }
    const AnalysisRun& Run() const { return run_; }

    // Shows `records`, a result of `category`, as a new source: filters,
    // search, sort and pager start over. UI thread; the records stay owned
    // by whoever built them and must outlive the view's use of them.
    void ShowRecords(int category, const ItemList& records);

    // Empties both lists (the main window's way back).
    void Clear();
    void ApplyTexts();
    // The export button: the ticked entries through the export run.
    void ExportSelection();
    // Ticked entries of the shown result, and all it lists.
    int SelectedCount() const;
    int TotalCount() const;

    // Controls of the view the main window forwards to.
    void OnNotify(const ui::Notify& notify) override;
    const ui::Controls& Ctl() const { return controls_; }
    CXMsgList* Partners() const { return partners_; }
    CXMsgList* Items() const { return items_; }
    const ListFilter& PartnerFilter() const { return partnerFilter_; }
    const ItemPager& Pager() const { return pager_; }
    const std::array<int, kLetterCount>& LetterCounts() const { return letterCounts_; }

    // The account chooser: fills "Localuser_list" of the main window with the
    // accounts of `category`.
    void FillAccountChooser(int category, const std::vector<ChatAccount>& accounts);

    // AnalysisView: events of the worker are handed to the UI thread.
    void AnalysisStarted(int category) override;
    void BackupNotReadable(ManifestProblem problem) override;
    void AnalysisProgress(int percent) override;
    void AccountsToChoose(int category, const std::vector<ChatAccount>& accounts) override;
    void AnalysisFinished(int category, int page, const ItemList* records) override;

private:
    template <typename Work>
    void OnUiThread(Work work);
    QWidget* MainWindowControl(const char* name) const;
    void ApplyControlTexts();

    // The partner list anew; -1 keeps a value.
    void FillPartners(int filterCode = -1, int showMode = -1, int sortCode = -1);
    void ShowItemsOf(int partnerRow);
    void FillItemPage();
    void UpdatePagerBar();
    void UpdateLetterIndex();
    void RefillSortSelector();
    void RefillShowTypeSelector();
    void OnClick(const ui::Notify& notify);
    void OnPagerClick(const std::string& name);
    void OnSearchText(const std::wstring& text);
    void OnSearchButton();
    void OnRowClick(const ui::Notify& notify);
    void OpenRowFile(const std::string& file);
    // The file of `record` as its category makes it readable, then opened.
    void OpenRecordFile(const BaseItem& record, const std::string& file);
    void OpenDetails(const BaseItem* record);
    void ViewChosenAccount();
    void BackFromResults();
    void SelectAll(bool selected);
    void UpdateSelectionCounter();
    void PostToMainWindow(int message, intptr_t wParam, intptr_t lParam);

    AnalysisRun run_;
    std::atomic<MainWindowSink*> target_{nullptr};
    ui::Controls controls_;
    CXMsgList* partners_ = nullptr;
    CXMsgList* items_ = nullptr;
    QLabel* selectionCounter_ = nullptr;
    std::string deviceName_;
    ManifestProblem refusal_ = ManifestProblem::kNone;

    int category_ = -1;
    int itemPaneStretch_ = -1;  // the items pane's stretch in the layout
    ItemList records_;  // the shown result, borrowed from the run
    ListFilter partnerFilter_;
    ListFilter itemFilter_;
    int kindIndex_ = 0;
    std::vector<BaseItem*> itemRows_;  // the current partner's items after the filters
    ItemPager pager_;
    std::array<int, kLetterCount> letterCounts_{};
    // Counts the runs started; a fill queued by an earlier run is dropped, as
    // its records died when the next run began.
    std::atomic<unsigned> generation_{0};
};
