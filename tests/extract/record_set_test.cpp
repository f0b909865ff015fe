// The record set every extractor lists its records with: deleted records
// before live ones in the carver's order, repeats dropped by key, items
// grouped under partners with the partners holding deleted items first.
#include "extract/record_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Note : BaseItem {
    explicit Note(std::string key, int isDeleted = 0) : text(std::move(key)) { deleted = isDeleted; }
    std::string text;
};

struct Group : FriendItem {};

std::string KeyOf(const Note& note) { return note.text; }

std::vector<std::string> Texts(const ItemList& items) {
    std::vector<std::string> texts;
    for (const BaseItem* item : items) texts.push_back(static_cast<const Note*>(item)->text);
    return texts;
}

TEST(RecordSet, DeletedRecordsStandFirstInTheCarversOrderWithoutRepeats) {
    ListedRecords<Note> list;
    KeyIndex<Note, std::string> listed(KeyOf);
    for (const char* live : {"a", "b"}) listed.Add(list.AddLive(std::make_unique<Note>(live)));
    std::vector<std::unique_ptr<Note>> carved;
    for (const char* found : {"x", "a", "y", "x"}) carved.push_back(std::make_unique<Note>(found, 1));
    list.PlaceDeleted(carved, [&](const Note& note) {
        if (listed.Contains(note)) return false;
        listed.Add(note);
        return true;
    });
    EXPECT_TRUE(carved.empty());
    EXPECT_EQ(Texts(list.Items()), (std::vector<std::string>{"y", "x", "a", "b"}));
    EXPECT_EQ(listed.Find(std::string("a")), list.Items()[2]);
    listed.Release();
    EXPECT_FALSE(listed.Contains(std::string("a")));
}

TEST(RecordSet, TheKeyIndexKeepsEveryKeyAsItGrows) {
    std::vector<std::unique_ptr<Note>> notes;
    KeyIndex<Note, std::string> index(KeyOf);
    for (int i = 0; i < 5000; ++i) {
        notes.push_back(std::make_unique<Note>("key " + std::to_string(i)));
        index.Add(*notes.back());
        index.Add(*notes.back());  // a second copy is no second entry
    }
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(index.Find("key " + std::to_string(i)), notes[static_cast<size_t>(i)].get());
    EXPECT_FALSE(index.Contains(std::string("key 5000")));
    EXPECT_FALSE(index.Contains(std::string()));
}

TEST(RecordSet, PartnersHoldingDeletedItemsComeFirstLatestFirst) {
    PartnerGroups<Group, std::string> groups;
    const auto place = [&](const std::string& partner, const char* text, int deleted) {
        Group* group = groups.Find(partner);
        if (!group) {
            auto made = std::make_unique<Group>();
            made->name = std::wstring(partner.begin(), partner.end());
            group = &groups.Add(partner, std::move(made));
        }
        groups.Place(*group, std::make_unique<Note>(text, deleted));
    };
    place("ann", "hi", 0);
    place("bob", "yo", 0);
    place("cy", "hey", 0);
    place("bob", "gone", 1);
    place("dee", "lost", 1);  // a partner known only from deleted items
    place("bob", "gone too", 1);
    groups.Finish();

    std::vector<std::wstring> order;
    for (const BaseItem* partner : groups.Partners()) order.push_back(static_cast<const Group*>(partner)->name);
    EXPECT_EQ(order, (std::vector<std::wstring>{L"dee", L"bob", L"ann", L"cy"}));
    const Group& bob = *groups.Find("bob");
    EXPECT_EQ(bob.deleted, 1);
    EXPECT_EQ(bob.deletedCount, 2);
    EXPECT_EQ(Texts(bob.items), (std::vector<std::string>{"gone too", "gone", "yo"}));
    EXPECT_EQ(bob.items.back()->conversation, &bob);
    EXPECT_EQ(groups.Find("ann")->deleted, 0);
}

}  // namespace
