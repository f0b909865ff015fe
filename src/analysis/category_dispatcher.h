// Finds the database files of one category in the backup and builds the
// extractors that read them into `result`; progress goes to `events`.
#pragma once

#include "categories/category_result.h"

class AnalysisEvents;
class CFileListDB;

// 0 when the category cannot be read at all (the lookup of its stores
// failed); 1 otherwise, even when a file is missing (its records then stay
// null, and result.empty says why the category shows nothing).
int RunCategoryDispatcher(CategoryResult& result, int category, CFileListDB& manifest, AnalysisEvents& events);
