#include "analysis/layout_notice_watch.h"

void LayoutNoticeWatch::Notice(const AnalysisNotice& notice) {
    if (!first_ && notice.code == "layout_not_recognised") first_ = notice;
    inner_.Notice(notice);
}

std::optional<EmptyResult> LayoutNoticeWatch::Unrecognised() const {
    if (!first_) return std::nullopt;
    EmptyResult empty;
    empty.kind = EmptyKind::kStoreUnreadable;
    empty.file = first_->file;
    empty.reason = UnrecognisedLayoutReason(*first_);
    return empty;
}

std::string UnrecognisedLayoutReason(const AnalysisNotice& notice) {
    // "*" stands for the table itself (see LayoutNotRecognised).
    if (notice.missing.empty() || notice.missing.front() == "*") return "there is no table " + notice.table;
    std::string reason = "table " + notice.table + (notice.missing.size() == 1 ? " lacks column " : " lacks columns ");
    for (size_t i = 0; i < notice.missing.size(); ++i) reason += (i ? ", " : "") + notice.missing[i];
    return reason;
}
