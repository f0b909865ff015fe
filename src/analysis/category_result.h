// The extractor objects of one analysis of categories 3 to 17. The records
// they built stay alive, owned by them, until the next analysis replaces the
// result; views and exports only borrow them.
#pragma once

#include <memory>
#include <string>

#include "model/base_item.h"

class CAddressBookDB;
class CCallHistoryDB;
class CMessageDB;

struct CategoryResult {
    CategoryResult();
    ~CategoryResult();
    CategoryResult(const CategoryResult&) = delete;
    CategoryResult& operator=(const CategoryResult&) = delete;

    int category = -1;
    std::string databasePath;  // the category's own database file, once found

    std::unique_ptr<CAddressBookDB> contacts;
    std::unique_ptr<CCallHistoryDB> calls;
    std::unique_ptr<CMessageDB> messages;

    // The record list the category produced; null when its extractor was
    // not built (file missing, or a category whose extractor does not exist).
    const ItemList* Records() const;
};
