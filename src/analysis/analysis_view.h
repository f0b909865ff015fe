// What the analysis run asks of the data view. The desktop data view
// implements it with its panels and lists; the command line by printing.
// The worker calls these on its own thread, so an implementation that owns
// widgets hands them to its UI thread.
#pragma once

#include <string>

#include "model/base_item.h"

// Panels of the data view: categories 3, 7, 11, 12 and 13 have their own,
// those above 13 share one, all others use the default panel.
enum ViewPanel : int {
    kPanelDefault = 0,
    kPanelCallHistory,
    kPanelSafari,
    kPanelVoiceMemos,
    kPanelPhotos,
    kPanelVideos,
    kPanelAttachments,
};
ViewPanel PanelOfCategory(int category);

class AnalysisView {
public:
    virtual ~AnalysisView() = default;

    // Hides the panel shown so far and shows `panel`.
    virtual void ShowPanel(ViewPanel panel) = 0;
    virtual void ClearSearchBox() = 0;                // "edit_search"
    virtual void SetSearchAreaVisible(bool visible) = 0;
    virtual void SetAccountInfoVisible(bool visible) = 0;
    virtual void SetWxAttachSelectorVisible(bool visible) = 0;  // "wxAttachSelect"
    virtual void UncheckSelectAll() = 0;              // "selectall"
    // Fills the list of the shown panel; the records stay owned by the run.
    virtual void FillTargetList(const ItemList& records) = 0;
    // The account chooser for a chat category with several accounts.
    virtual void OpenAccountChooser(int category) = 0;
    virtual void SetPublicOptionCaption(const std::wstring& caption) = 0;  // "opt_public"
    // A message box without owner and with an empty caption.
    virtual void ShowMessage(const std::wstring& text) = 0;
};
