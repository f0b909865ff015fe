// The order a conversation is read in: time order with deleted messages in
// their place, carved messages without a date beside their neighbours, and
// the deleted-first choice.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/conversation_order.h"
#include "extract/system/message_records.h"

namespace {

struct Sample {
    const char* text;
    double time;  // 0: the carved row lost its date
    bool deleted;
    int rowId;    // 0: unknown (a row rebuilt from a freed cell)
};

// The texts of `samples` in `order`, listed deleted-first as the extractor
// lists them (the deleted ones in the order given: the carver's order).
std::vector<std::string> Ordered(const std::vector<Sample>& samples,
                                 ConversationOrder order = ConversationOrder::kTime) {
    std::vector<std::unique_ptr<DBITEM_Message>> messages;
    ItemList list;
    for (const Sample& sample : samples) {
        auto message = std::make_unique<DBITEM_Message>();
        message->Text = sample.text;
        message->time = sample.time;
        message->deleted = sample.deleted ? 1 : 0;
        message->RowId = sample.rowId;
        list.push_back(message.get());
        messages.push_back(std::move(message));
    }
    // Deleted first, as the record set places them.
    std::stable_partition(list.begin(), list.end(), [](const BaseItem* item) { return item->deleted != 0; });
    std::vector<std::string> texts;
    for (const BaseItem* item : ConversationItemsInOrder(list, order))
        texts.push_back(static_cast<const DBITEM_Message*>(item)->Text);
    return texts;
}

TEST(ConversationOrder, PlacesEveryMessageWhereItWasWritten) {
    struct Case {
        const char* label;
        std::vector<Sample> samples;
        std::vector<std::string> expected;
    } cases[] = {
        {"deleted messages among the live ones",
         {{"b", 200, false, 2}, {"d", 400, false, 4}, {"c", 300, true, 3}, {"a", 100, true, 1}},
         {"a", "b", "c", "d"}},
        {"equal times keep row id order",
         {{"y", 100, false, 8}, {"x", 100, true, 7}},
         {"x", "y"}},
        {"an undated carved row follows the row written before it",
         {{"a", 100, false, 1}, {"c", 300, false, 5}, {"b", 0, true, 3}},
         {"a", "b", "c"}},
        {"an undated carved row older than every row goes first",
         {{"a", 100, false, 4}, {"z", 0, true, 2}},
         {"z", "a"}},
        {"a row without date or row id follows its neighbour in the file",
         {{"a", 100, false, 1}, {"d", 400, false, 4}, {"b", 200, true, 2}, {"b2", 0, true, 0}},
         {"a", "b", "b2", "d"}},
        {"leading rows without date or row id go before the first placed row",
         {{"a", 100, false, 1}, {"c", 300, false, 3}, {"q", 0, true, 0}, {"r", 0, true, 0}, {"b", 200, true, 2}},
         {"a", "q", "r", "b", "c"}},
        {"nothing placeable keeps the list's order",
         {{"p", 0, true, 0}, {"q", 0, true, 0}},
         {"p", "q"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Ordered(c.samples), c.expected) << c.label;
}

TEST(ConversationOrder, DeletedFirstKeepsTimeOrderWithinEachGroup) {
    const std::vector<Sample> samples = {
        {"b", 200, false, 2}, {"d", 400, false, 4}, {"c", 300, true, 3}, {"a", 100, true, 1}};
    EXPECT_EQ(Ordered(samples, ConversationOrder::kDeletedFirst), (std::vector<std::string>{"a", "c", "b", "d"}));
}

TEST(ConversationOrder, ALongRunOfCarvedRowsWithoutPlaceStaysInOrder) {
    std::vector<Sample> samples = {{"first", 100, false, 1}};
    std::vector<std::string> names;
    for (int i = 0; i < 100000; ++i) names.push_back("r" + std::to_string(i));
    samples.push_back({"anchor", 150, true, 0});
    for (int i = 0; i < 100000; ++i) samples.push_back({names[static_cast<size_t>(i)].c_str(), 0, true, 0});
    const std::vector<std::string> ordered = Ordered(samples);
    ASSERT_EQ(ordered.size(), samples.size());
    EXPECT_EQ(ordered[0], "first");
    EXPECT_EQ(ordered[1], "anchor");
    EXPECT_EQ(ordered.back(), "r99999");
}

}  // namespace
