// The names of a category in its export: the category name (folder name),
// the application name and the export name (file names and headings). The
// first export after start replaces the keys of the category tables by
// their language texts; later exports keep those texts, whatever language
// is switched to meanwhile.
#pragma once

#include <string>

struct CategoryExportTexts {
    std::wstring name;        // text of the main key
    std::wstring appName;     // text of the application key
    std::wstring exportName;  // text of the export key
};

// Translates the categories not translated yet, for those whose main key has
// a text in the language table. Safe from any thread.
void TranslateCategoryKeys();

// The category's texts: translated ones, or the plain keys while a category
// has no translation. Empty texts for a number outside 0..17.
CategoryExportTexts CategoryTexts(int category);
