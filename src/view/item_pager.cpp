#include "view/item_pager.h"

#include <algorithm>

void ItemPager::Reset(size_t count, int pageSize) {
    count_ = count;
    pageSize_ = pageSize > 0 ? static_cast<size_t>(pageSize) : 1;
    page_ = 0;
}

size_t ItemPager::Pages() const { return (count_ + pageSize_ - 1) / pageSize_; }

size_t ItemPager::EndRow() const { return std::min(count_, FirstRow() + pageSize_); }

bool ItemPager::MoveTo(size_t page) {
    if (page == page_) return false;
    page_ = page;
    return true;
}

bool ItemPager::ToFirst() { return MoveTo(0); }

bool ItemPager::ToPrevious() { return page_ > 0 && MoveTo(page_ - 1); }

// Only while a further page holds rows: a full last page has no empty one after it.
bool ItemPager::ToNext() { return page_ + 1 < Pages() && MoveTo(page_ + 1); }

bool ItemPager::ToLast() { return count_ > 0 && MoveTo(Pages() - 1); }

bool ItemPager::ToNumber(long long number) {
    if (count_ == 0) return false;
    const size_t wanted = number < 1 ? 1 : static_cast<size_t>(number);
    return MoveTo(std::min(wanted, Pages()) - 1);
}

PagerBar ItemPager::Bar(const std::wstring& pageWord) const {
    PagerBar bar;
    const size_t pages = Pages();
    if (count_ > 0) {
        bar.totalText = std::to_wstring(page_ + 1) + L"/" + std::to_wstring(pages) + pageWord;
        bar.pageEditText = std::to_wstring(page_ + 1);
        bar.pageEditEnabled = true;
    } else {
        bar.totalText = pageWord;
    }
    bar.startEnabled = page_ > 0;
    bar.nextEnabled = page_ + 1 < pages;
    return bar;
}
