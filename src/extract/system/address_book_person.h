// One person of the address book, live or carved from a deleted row.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/base_item.h"

struct DBITEM_AdrBFriend : BaseItem {
    // Multi-value properties other than phone, e-mail and web address, each
    // slot indexed by the value's identifier or entry key.
    static constexpr int kMultiValueSlots = 16;
    using MultiValueSlots = std::array<std::wstring, kMultiValueSlots>;

    DBITEM_AdrBFriend() { title = &DisplayName; }

    void ListFields(RecordFieldList& fields) const override;

    // The name the other extractors show for this person's number.
    const std::wstring& GetDisplayName() const { return DisplayName; }

    // Stores `value` in slot `slot` of `property`; a slot outside the array
    // comes from a damaged or unexpected store and is dropped.
    void SetMultiValue(int32_t property, int64_t slot, const std::wstring& value);

    std::wstring Email;
    std::wstring Address;
    std::wstring Url;
    int32_t RowId = -1;
    std::wstring First;
    std::wstring Last;
    std::wstring Middle;
    // Taken from the FirstPhonetic column; the first phone number read for
    // the person lands here only while it is empty.
    std::wstring PrimaryPhone;
    std::wstring MiddlePhonetic;
    std::wstring LastPhonetic;
    std::wstring Reserved1;  // left empty; exported as an empty column
    std::wstring Reserved2;
    std::wstring Note;
    std::wstring Birthday;
    std::wstring JobTitle;
    std::wstring DisplayName;
    std::vector<std::wstring> Phones;  // reading order, no-break spaces removed
    std::map<int32_t, MultiValueSlots> MultiValues;
};

// The record under the name the category's records go by elsewhere.
using DBITEM_AddressBook = DBITEM_AdrBFriend;

// Nickname (already in DisplayName), else Last followed directly by First;
// empty for a person without a name.
void CompleteDisplayName(DBITEM_AdrBFriend& person);

// "%s%s%s" of PrimaryPhone, First and Last: two records with the same key
// are taken for the same person.
std::wstring PersonNameKey(const DBITEM_AdrBFriend& person);
// First and last name: what a person row and its search row share.
std::wstring CarvedNameKey(const DBITEM_AdrBFriend& person);
// Fills the empty phone, e-mail, address and web address of `person` from
// `other`, a second record of the same person.
void CompleteFrom(DBITEM_AdrBFriend& person, const DBITEM_AdrBFriend& other);

// Phone numbers are compared without the no-break spaces the phone inserts.
std::wstring WithoutNoBreakSpaces(const std::wstring& text);
