#include "analysis/analysis_view.h"

#include "model/category_id.h"

ViewPanel PanelOfCategory(int category) {
    switch (category) {
        case kCategoryCallHistory: return kPanelCallHistory;
        case kCategorySafari: return kPanelSafari;
        case kCategoryVoiceMemos: return kPanelVoiceMemos;
        case kCategoryPhotos: return kPanelPhotos;
        case kCategoryVideos: return kPanelVideos;
        default: return category > kCategoryVideos ? kPanelAttachments : kPanelDefault;
    }
}

bool ShowsSearchArea(int category) { return category < kCategoryPhotos; }

bool ShowsWxAttachSelector(int category) { return category == kCategoryWxAttachments; }
