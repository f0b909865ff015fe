// Passes an analysis's events on and keeps the first store whose table
// layout was not recognised: when the category then yields nothing, that
// store is why, and the empty page says so rather than "no data".
#pragma once

#include <optional>

#include "model/analysis_notice.h"
#include "model/empty_result.h"

class LayoutNoticeWatch : public AnalysisEvents {
public:
    explicit LayoutNoticeWatch(AnalysisEvents& inner) : inner_(inner) {}
    void Progress(int percent) override { inner_.Progress(percent); }
    void Notice(const AnalysisNotice& notice) override;

    // kStoreUnreadable naming the table and what it lacks; nullopt when no
    // layout went unrecognised.
    std::optional<EmptyResult> Unrecognised() const;

private:
    AnalysisEvents& inner_;
    std::optional<AnalysisNotice> first_;
};

// "table message lacks columns text, date", "table message lacks column
// is_sent", "there is no table message".
std::string UnrecognisedLayoutReason(const AnalysisNotice& notice);
