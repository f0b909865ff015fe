#include "analysis/category_dispatcher.h"

#include "categories/category_registry.h"

int RunCategoryDispatcher(CategoryResult& result, int category, CFileListDB& manifest, AnalysisEvents& events) {
    result.category = category;
    const CategoryExtraction* extraction = Category(category).extraction;
    if (!extraction) return 1;  // no extractor for this category yet: nothing found
    return extraction->analyse(manifest, events, result) ? 1 : 0;
}
