// Finds the database files of one category in the backup and builds the
// extractors that read them into `result`; progress goes to `events`.
#pragma once

#include "analysis/category_result.h"

class AnalysisEvents;
class CFileListDB;

// 0 when the category cannot be read at all (the contacts lookup of
// categories 3 to 5 failed); 1 otherwise, even when a file is missing (its
// slot then stays empty and the category shows nothing found).
int RunCategoryDispatcher(CategoryResult& result, int category, CFileListDB& manifest, AnalysisEvents& events);
