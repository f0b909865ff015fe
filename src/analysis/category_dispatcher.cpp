#include "analysis/category_dispatcher.h"

#include "categories/category_registry.h"

int RunCategoryDispatcher(CategoryResult& result, int category, CFileListDB& manifest, AnalysisEvents& events) {
    result.category = category;
    const CategoryExtraction* extraction = Category(category).extraction;
    if (!extraction) {
        result.empty.kind = EmptyKind::kNotSupported;
        return 1;
    }
    if (!extraction->analyse(manifest, events, result)) return 0;
    const ItemList* records = result.Records();
    if ((!records || records->empty()) && result.empty.kind == EmptyKind::kNone) result.empty.kind = EmptyKind::kNoData;
    if (records && !records->empty()) result.empty = EmptyResult{};
    return 1;
}
