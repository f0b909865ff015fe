// The data view: the result page of an analysis inside the main window. It
// owns the analysis run (and with it the records of the last run), lists the
// partners on the left and the items of the chosen partner on the right,
// keeps the user's ticks and hands the ticked entries to the export.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include <QWidget>

#include "analysis/analysis_run.h"
#include "analysis/analysis_view.h"
#include "shell/ui/ui_controls.h"
#include "shell/ui/ui_notify.h"

class QLabel;
class QListWidgetItem;

class CHistoryRecUI : public QWidget, public AnalysisView, public ui::NotifyHandler {
public:
    explicit CHistoryRecUI(QWidget* parent);
    ~CHistoryRecUI() override;

    // The main window's label that counts the ticked entries ("selnumber").
    void SetSelectionCounter(QLabel* counter) { selectionCounter_ = counter; }
    // The device name the export names its folder by (UTF-8; may be empty).
    void SetDeviceName(const std::string& name) { deviceName_ = name; }

    // Starts the analysis of `category` in `backupFolder`; false when the
    // backup does not open or a run is still going.
    bool StartAnalysis(const std::string& backupFolder, int category, int viewOption);
    bool AnalysisRunning() const { return run_.Running(); }
    void WaitForAnalysis() { run_.Wait(); }
    const AnalysisRun& Run() const { return run_; }

    // Empties both lists (the main window's way back).
    void Clear();
    void ApplyTexts();
    // The export button: the ticked entries through the export run.
    void ExportSelection();
    int SelectedCount() const;

    // Controls of the view the main window forwards to.
    void OnNotify(const ui::Notify& notify) override;
    const ui::Controls& Ctl() const { return controls_; }

    // AnalysisView, called on the worker thread: handed to the UI thread.
    void ShowPanel(ViewPanel panel) override;
    void ClearSearchBox() override;
    void SetSearchAreaVisible(bool visible) override;
    void SetAccountInfoVisible(bool visible) override;
    void SetWxAttachSelectorVisible(bool visible) override;
    void UncheckSelectAll() override;
    void FillTargetList(const ItemList& records) override;
    void OpenAccountChooser(int category) override;
    void SetPublicOptionCaption(const std::wstring& caption) override;
    void ShowMessage(const std::wstring& text) override;

private:
    template <typename Work>
    void OnUiThread(Work work);
    void FillPartners();
    void ShowItemsOf(int partnerRow);
    void OnPartnerChecked(QListWidgetItem* item);
    void SelectAll(bool selected);
    void UpdateSelectionCounter();

    AnalysisRun run_;
    ui::Controls controls_;
    QLabel* selectionCounter_ = nullptr;
    std::string deviceName_;
    ItemList records_;  // the shown result, borrowed from the run
    // Counts the runs started; a fill queued by an earlier run is dropped, as
    // its records died when the next run began.
    std::atomic<unsigned> generation_{0};
    bool filling_ = false;
};
