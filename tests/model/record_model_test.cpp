#include "model/base_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct TestItem : BaseItem {
    explicit TestItem(std::wstring text, int isDeleted) : text_(std::move(text)) {
        deleted = isDeleted;
        title = &text_;
    }
    std::wstring text_;
};

std::wstring Titles(const ItemList& items) {
    std::wstring titles;
    for (const BaseItem* item : items) titles += *item->title;
    return titles;
}

TEST(RecordModel, DeletedItemsComeBeforeEveryLiveItem) {
    RecordList owned;
    FriendItem partner;
    const std::pair<const wchar_t*, int> adds[] = {{L"a", 0}, {L"X", 1}, {L"b", 0}, {L"Y", 1}, {L"c", 0}};
    for (const auto& [text, isDeleted] : adds) {
        owned.push_back(std::make_unique<TestItem>(text, isDeleted));
        partner.AddItem(owned.back().get());
    }
    // Deleted ones in reverse order of arrival at the front, live ones in order at the back.
    EXPECT_EQ(Titles(partner.items), L"YXabc");
}

TEST(RecordModel, NewRecordsStartCleared) {
    FriendItem partner;
    EXPECT_EQ(partner.hidden, 0);
    EXPECT_EQ(partner.deleted, 0);
    EXPECT_EQ(partner.selected, 0);
    EXPECT_EQ(partner.time, 0.0);
    EXPECT_EQ(partner.title, nullptr);
    EXPECT_EQ(partner.sender, nullptr);
    EXPECT_EQ(partner.conversation, nullptr);
    EXPECT_EQ(partner.number1, 0);
    EXPECT_EQ(partner.number2, 0);
    EXPECT_EQ(partner.number3, -1);
    EXPECT_TRUE(partner.items.empty());
}

// The partner only borrows its items: they outlive it and their owner frees
// them (a partner that freed them too would be caught as a double free).
TEST(RecordModel, DeletingAPartnerLeavesItsItems) {
    RecordList owned;
    owned.push_back(std::make_unique<TestItem>(L"live", 0));
    owned.push_back(std::make_unique<TestItem>(L"gone", 1));
    auto partner = std::make_unique<FriendItem>();
    for (auto& item : owned) {
        item->conversation = partner.get();
        partner->AddItem(item.get());
        partner->FilterList(3).push_back(item.get());
    }
    partner.reset();
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(*owned[0]->title, L"live");
    EXPECT_EQ(*owned[1]->title, L"gone");
    EXPECT_EQ(owned[1]->deleted, 1);
    // Destroying through the base pointer runs the derived destructor.
    std::unique_ptr<BaseItem> asBase = std::make_unique<TestItem>(std::wstring(1000, L'x'), 0);
    asBase.reset();
}

}  // namespace

