// The partner list's filters, show modes, search, letter index and sorts, and
// the item pager, over real records of the messages and contacts extractors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conversation_records.h"
#include "extract/system/address_book_person.h"
#include "extract/system/safari_record.h"
#include "categories/category_registry.h"
#include "view/item_pager.h"
#include "view/partner_list_filter.h"

namespace {

std::vector<std::wstring> Names(const std::vector<BaseItem*>& rows) {
    std::vector<std::wstring> names;
    for (const BaseItem* row : rows) names.push_back(RowName(*row));
    return names;
}

std::vector<std::wstring> Texts(const std::vector<BaseItem*>& rows) {
    std::vector<std::wstring> texts;
    for (const BaseItem* row : rows) texts.push_back(platform::Utf8ToWide(*row->subtitle));
    return texts;
}

class PartnerListTest : public testing::Test {
protected:
    void SetUp() override {
        chats.Add(L"张伟", {{L"明天见", 100, false}, {L"see you", 300, false}});
        chats.Add(L"Anna", {{L"gone message", 50, true}, {L"hello", 500, false}, {L"dinner?", 400, false}});
        chats.Add(L"李娜", {{L"旧消息", 200, true}});
        chats.Add(L"empty", {});
    }
    Conversations chats;
};

TEST_F(PartnerListTest, ShowModesGoByTheDeletedItemsOfAConversation) {
    struct Case {
        int showMode;
        std::vector<std::wstring> partners;
    } cases[] = {
        {kShowAll, {L"张伟", L"Anna", L"李娜"}},
        {kShowOnlyDeleted, {L"Anna", L"李娜"}},
        {kShowOnlyExisting, {L"张伟"}},
    };
    for (const Case& c : cases) {
        ListFilter filter;
        filter.showMode = c.showMode;
        EXPECT_EQ(Names(ListPartnerRows(kCategoryMessages, chats.list, filter).rows), c.partners)
            << "show mode " << c.showMode;
    }
    // The items follow the same mode: only Anna's deleted message.
    ListFilter deletedOnly;
    deletedOnly.showMode = kShowOnlyDeleted;
    EXPECT_EQ(Texts(ListItemRows(kCategoryMessages, *static_cast<FriendItem*>(chats.list[1]), deletedOnly)),
              std::vector<std::wstring>{L"gone message"});
}

TEST_F(PartnerListTest, SearchMatchesNamesOrItemTextsAndNarrowsTheItems) {
    struct Case {
        std::wstring search;
        std::vector<std::wstring> partners;
    } cases[] = {
        {L"张", {L"张伟"}},             // the name
        {L"见", {L"张伟"}},             // a Chinese item text
        {L"dinner", {L"Anna"}},        // an English item text
        {L"nothing like this", {}},
    };
    for (const Case& c : cases) {
        ListFilter filter;
        filter.searchText = c.search;
        EXPECT_EQ(Names(ListPartnerRows(kCategoryMessages, chats.list, filter).rows), c.partners);
    }
    ListFilter filter;
    filter.searchText = L"dinner";
    EXPECT_EQ(Texts(ListItemRows(kCategoryMessages, *static_cast<FriendItem*>(chats.list[1]), filter)),
              std::vector<std::wstring>{L"dinner?"});
    // A partner found by its name shows all its items.
    filter.searchText = L"张伟";
    EXPECT_EQ(ListItemRows(kCategoryMessages, *static_cast<FriendItem*>(chats.list[0]), filter).size(), 2u);
}

TEST(PartnerListSearch, LatinLettersMatchWithoutRegardToCase) {
    Conversations chats;
    chats.Add(L"Emma Wilson", {{L"Call me when you land", 100}});
    chats.Add(L"王芳", {{L"今晚 ÉTÉ 见", 200}});
    chats.Add(L"+1 (415) 555-0123", {{L"ok", 300}});
    struct Case {
        std::wstring search;
        std::vector<std::wstring> partners;
    } cases[] = {
        {L"call me", {L"Emma Wilson"}},      // the item's text, lower case typed
        {L"CALL ME WHEN", {L"Emma Wilson"}},
        {L"emma", {L"Emma Wilson"}},         // the name
        {L"WILSON", {L"Emma Wilson"}},
        {L"王", {L"王芳"}},                   // Chinese is unchanged
        {L"晚 ÉTÉ", {L"王芳"}},               // beside Latin letters outside ASCII, matched as they are
        {L"晚 été", {}},
        {L"555-0123", {L"+1 (415) 555-0123"}},
        {L"call you", {}},
    };
    for (const Case& c : cases) {
        ListFilter filter;
        filter.searchText = c.search;
        EXPECT_EQ(Names(ListPartnerRows(kCategoryMessages, chats.list, filter).rows), c.partners)
            << platform::WideToUtf8(c.search);
    }
}

TEST(PartnerItems, AConversationReadsInTimeOrderOrDeletedFirst) {
    Conversations chats;
    FriendItem& anna = chats.Add(L"Anna", {{L"live 2", 200}, {L"gone 3", 300, true}, {L"gone 1", 100, true}});
    struct Case {
        int sortCode;
        std::vector<std::wstring> texts;
    } cases[] = {
        {kSortDefault, {L"gone 1", L"live 2", L"gone 3"}},
        {kSortNameAsc, {L"gone 1", L"live 2", L"gone 3"}},  // partner sorts leave the items in time order
        {kSortDeletedFirst, {L"gone 1", L"gone 3", L"live 2"}},
    };
    for (const Case& c : cases) {
        ListFilter filter;
        filter.sortCode = c.sortCode;
        EXPECT_EQ(Texts(ListItemRows(kCategoryMessages, anna, filter)), c.texts) << "sort " << c.sortCode;
    }
}

TEST_F(PartnerListTest, SortsAreStableAndUseNewestItemAndPinyinNames) {
    struct Case {
        int sortCode;
        std::vector<std::wstring> partners;
    } cases[] = {
        {kSortDefault, {L"张伟", L"Anna", L"李娜"}},
        {kSortCountDesc, {L"Anna", L"张伟", L"李娜"}},
        {kSortCountAsc, {L"李娜", L"张伟", L"Anna"}},
        {kSortNameAsc, {L"Anna", L"李娜", L"张伟"}},  // a, l, z
        {kSortNameDesc, {L"张伟", L"李娜", L"Anna"}},
        {kSortTimeDesc, {L"Anna", L"张伟", L"李娜"}},  // newest items 500, 300, 200
        {kSortTimeAsc, {L"李娜", L"张伟", L"Anna"}},
    };
    for (const Case& c : cases) {
        ListFilter filter;
        filter.sortCode = c.sortCode;
        EXPECT_EQ(Names(ListPartnerRows(kCategoryMessages, chats.list, filter).rows), c.partners)
            << "sort " << c.sortCode;
    }
}

TEST(PartnerLetterIndex, CountsInitialsAndPicksOneLetter) {
    std::vector<std::unique_ptr<DBITEM_AdrBFriend>> people;
    ItemList list;
    for (const wchar_t* name : {L"王芳", L"王强", L"李雷", L"Wendy", L"123", L""}) {
        people.push_back(std::make_unique<DBITEM_AdrBFriend>());
        people.back()->DisplayName = name;
        list.push_back(people.back().get());
    }
    ListFilter filter;
    ListedRows all = ListPartnerRows(kCategoryContacts, list, filter);
    EXPECT_EQ(all.rows.size(), 6u);
    EXPECT_EQ(all.letterCounts['w' - 'a'], 3);  // two ideographs read w, one Latin W
    EXPECT_EQ(all.letterCounts['l' - 'a'], 1);
    EXPECT_EQ(all.letterCounts[0], 0);          // digits and empty names count nowhere

    filter.sortCode = kLetterSortBase + ('w' - 'a');
    ListedRows picked = ListPartnerRows(kCategoryContacts, list, filter);
    EXPECT_EQ(Names(picked.rows), (std::vector<std::wstring>{L"王芳", L"王强", L"Wendy"}));
    // The index keeps telling what the other letters hold.
    EXPECT_EQ(picked.letterCounts['l' - 'a'], 1);
    filter.sortCode = kLetterSortBase;  // "a": nobody
    EXPECT_TRUE(ListPartnerRows(kCategoryContacts, list, filter).rows.empty());
}

TEST(ItemPager, PagesAndMovesStayWithinTheItems) {
    ItemPager pager;
    pager.Reset(61, 60);
    EXPECT_EQ(pager.Pages(), 2u);
    EXPECT_TRUE(pager.ToNext());
    EXPECT_EQ(pager.FirstRow(), 60u);
    EXPECT_EQ(pager.EndRow(), 61u);
    EXPECT_FALSE(pager.ToNext());  // no empty page after the last

    pager.Reset(30, Category(kCategoryPhotos).itemPageSize);
    EXPECT_EQ(pager.Pages(), 1u);
    EXPECT_FALSE(pager.ToNext());

    pager.Reset(120, 60);
    EXPECT_TRUE(pager.ToLast());
    EXPECT_EQ(pager.Page(), 1u);  // page 2 of 2, not 3
    EXPECT_TRUE(pager.ToFirst());
    EXPECT_FALSE(pager.ToPrevious());

    struct Typed {
        long long number;
        size_t page;
    } typed[] = {{-5, 0}, {0, 0}, {2, 1}, {99, 1}};
    for (const Typed& t : typed) {
        pager.ToNumber(t.number);
        EXPECT_EQ(pager.Page(), t.page) << t.number;
    }
}

TEST(ItemPager, BarShowsPageOfPagesOrTheWordAlone) {
    ItemPager pager;
    pager.Reset(0, 60);
    PagerBar empty = pager.Bar(L"页");
    EXPECT_EQ(empty.totalText, L"页");
    EXPECT_FALSE(empty.pageEditEnabled);
    EXPECT_FALSE(empty.nextEnabled);

    pager.Reset(150, 60);
    pager.ToNext();
    PagerBar middle = pager.Bar(L"页");
    EXPECT_EQ(middle.totalText, L"2/3页");
    EXPECT_EQ(middle.pageEditText, L"2");
    EXPECT_TRUE(middle.startEnabled);
    EXPECT_TRUE(middle.nextEnabled);
}

}  // namespace

namespace {

// Browser rows are the extractor's own entries: the history and bookmark
// filters go by what each entry is, the search finds titles and addresses.
TEST(SafariRows, FiltersGoByTheEntrysKindAndSearchFindsAddresses) {
    DBITEM_Safari visit, bookmark, gone;
    visit.Title = L"新闻首页";
    visit.Url = "https://news.example/today";
    bookmark.Title = L"Reading";
    bookmark.Url = "https://books.example/";
    bookmark.IsBookmark = 1;
    gone.Title = L"Gone visit";
    gone.Url = "https://news.example/old";
    gone.deleted = 1;
    const ItemList entries = {&gone, &visit, &bookmark};
    struct Case {
        int filterCode;
        int showMode;
        std::wstring search;
        std::vector<std::wstring> rows;
    } const cases[] = {
        {kFilterAll, kShowAll, L"", {L"Gone visit", L"新闻首页", L"Reading"}},
        {kFilterSafariHistory, kShowAll, L"", {L"Gone visit", L"新闻首页"}},
        {kFilterSafariBookmarks, kShowAll, L"", {L"Reading"}},
        {kFilterSafariHistory, kShowOnlyDeleted, L"", {L"Gone visit"}},
        {kFilterAll, kShowAll, L"news.example", {L"Gone visit", L"新闻首页"}},
        {kFilterAll, kShowAll, L"首页", {L"新闻首页"}},
    };
    for (const Case& c : cases) {
        ListFilter filter;
        filter.filterCode = c.filterCode;
        filter.showMode = c.showMode;
        filter.searchText = c.search;
        EXPECT_EQ(Names(ListPartnerRows(kCategorySafari, entries, filter).rows), c.rows)
            << "filter " << c.filterCode << " mode " << c.showMode;
    }
}

}  // namespace
