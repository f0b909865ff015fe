#include "analysis/category_dispatcher.h"

#include "analysis/layout_notice_watch.h"
#include "categories/category_registry.h"

int RunCategoryDispatcher(CategoryResult& result, int category, CFileListDB& manifest, AnalysisEvents& events) {
    result.category = category;
    const CategoryExtraction* extraction = Category(category).extraction;
    if (!extraction) {
        result.empty.kind = EmptyKind::kNotSupported;
        return 1;
    }
    LayoutNoticeWatch watch(events);
    if (!extraction->analyse(manifest, watch, result)) return 0;
    const ItemList* records = result.Records();
    if (records && !records->empty()) {
        result.empty = EmptyResult{};
    } else if (result.empty.kind == EmptyKind::kNone) {
        const std::optional<EmptyResult> unrecognised = watch.Unrecognised();
        result.empty = unrecognised ? *unrecognised : EmptyResult{EmptyKind::kNoData, {}, {}, {}};
    }
    return 1;
}
