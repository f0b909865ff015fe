// One person of the address book, live or carved from a deleted row.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/base_item.h"

// A phone number or e-mail address with the label the phone keeps for it:
// "_$!<Mobile>!$_" and its kin for the phone's own labels, else the user's
// text; empty when the store names none (carved persons).
struct ContactValue {
    std::wstring label;
    std::wstring value;
};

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
    // The first phone number read for the person (of a carved person, the
    // number its search row names).
    std::wstring PrimaryPhone;
    std::wstring FirstPhonetic;
    std::wstring MiddlePhonetic;
    std::wstring LastPhonetic;
    std::wstring Organization;
    std::wstring Department;
    std::wstring Note;
    std::wstring Birthday;
    std::wstring JobTitle;
    std::wstring DisplayName;
    std::vector<std::wstring> Phones;  // reading order, no-break spaces removed
    std::vector<std::wstring> PhoneLabels;  // the label of each of Phones
    std::vector<ContactValue> Emails;       // reading order; Email is the first
    std::map<int32_t, MultiValueSlots> MultiValues;
};

// The record under the name the category's records go by elsewhere.
using DBITEM_AddressBook = DBITEM_AdrBFriend;

// The person's name in the order and spacing of its script: family, middle
// and given name run together for Chinese, Japanese and Korean names
// ("王小明"), else given, middle and family name with a blank between
// ("Olivia Brown"). Empty for a person without a name.
std::wstring PersonFullName(const DBITEM_AdrBFriend& person);

// Nickname (already in DisplayName), else the full name, else the
// organisation (a company's card); empty when there is none of them.
void CompleteDisplayName(DBITEM_AdrBFriend& person);

// "%s%s%s" of PrimaryPhone, First and Last: two records with the same key
// are taken for the same person.
std::wstring PersonNameKey(const DBITEM_AdrBFriend& person);
// First and last name: what a person row and its search row share.
std::wstring CarvedNameKey(const DBITEM_AdrBFriend& person);
// Fills the empty phone, e-mail, address, web address, organisation and job
// title of `person` from `other`, a second record of the same person.
void CompleteFrom(DBITEM_AdrBFriend& person, const DBITEM_AdrBFriend& other);

// Phone numbers are compared without the no-break spaces the phone inserts.
std::wstring WithoutNoBreakSpaces(const std::wstring& text);
