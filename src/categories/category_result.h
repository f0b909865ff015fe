// What one analysis of one category built: the objects that read its stores
// and own its records, and the list of records to show. The records stay
// alive until the next analysis replaces the result; views and exports only
// borrow them.
#pragma once

#include <memory>
#include <string>

#include "model/base_item.h"
#include "model/empty_result.h"

class DecryptedFiles;

// Whatever a category keeps alive for its records (its extractors).
class CategoryStores {
public:
    virtual ~CategoryStores() = default;
};

struct CategoryResult {
    int category = -1;
    std::string databasePath;  // the category's own database file, once found

    std::unique_ptr<CategoryStores> stores;
    // The decrypted copies of an encrypted backup's files that the records
    // were read from; they leave the disk when the result goes.
    std::shared_ptr<DecryptedFiles> decryptedFiles;
    // The record list the category produced; null when its stores were not
    // read (file missing, or a category without an extractor).
    const ItemList* records = nullptr;

    // Why the list is empty, when a store's state explains it (file
    // missing, unreadable); the dispatcher fills in the rest.
    EmptyResult empty;

    const ItemList* Records() const { return records; }
};
