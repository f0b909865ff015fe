// The pager of the item list: pages of the category's size, the moves of
// the pager's buttons and what its bar shows.
#pragma once

#include <cstddef>
#include <string>

struct PagerBar {
    std::wstring totalText;     // "2/5页", or the page word alone without items
    std::wstring pageEditText;  // the 1-based page number; empty without items
    bool pageEditEnabled = false;
    bool startEnabled = false;  // first and previous page
    bool nextEnabled = false;   // next and last page
};

class ItemPager {
public:
    // A new list of `count` items, on its first page.
    void Reset(size_t count, int pageSize);

    // Each move returns whether the page changed (and the list must refill).
    bool ToFirst();
    bool ToPrevious();
    bool ToNext();
    bool ToLast();
    // A 1-based page number as typed: below 1 counts as 1, past the end as
    // the last page.
    bool ToNumber(long long number);

    size_t Page() const { return page_; }
    size_t Pages() const;
    size_t Count() const { return count_; }
    size_t PageSize() const { return pageSize_; }
    size_t FirstRow() const { return page_ * pageSize_; }
    // One past the last row of the current page.
    size_t EndRow() const;

    PagerBar Bar(const std::wstring& pageWord) const;

private:
    bool MoveTo(size_t page);

    size_t count_ = 0;
    size_t pageSize_ = 60;
    size_t page_ = 0;
};
