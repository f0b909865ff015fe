// The order a conversation's items are read in, shown as bubbles and written
// into its export. Records keep the extractor's deleted-first list; readers
// get the items in time order with the deleted ones in their place.
#pragma once

#include <vector>

#include "model/base_item.h"

enum class ConversationOrder {
    kTime,          // oldest first, deleted items among the live ones
    kDeletedFirst,  // deleted items first, each group oldest first
};

std::vector<BaseItem*> ConversationItemsInOrder(const ItemList& items,
                                                ConversationOrder order = ConversationOrder::kTime);
