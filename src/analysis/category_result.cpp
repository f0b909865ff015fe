#include "analysis/category_result.h"

#include "extract/system/address_book_db.h"
#include "extract/system/call_history_db.h"
#include "extract/system/message_db.h"
#include "model/category_id.h"

CategoryResult::CategoryResult() = default;
CategoryResult::~CategoryResult() = default;

const ItemList* CategoryResult::Records() const {
    switch (category) {
        case kCategoryCallHistory: return calls ? &calls->Results() : nullptr;
        case kCategoryContacts: return contacts ? &contacts->Results() : nullptr;
        case kCategoryMessages: return messages ? &messages->Results() : nullptr;
        default: return nullptr;
    }
}
