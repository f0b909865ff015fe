// The contacts extractor: reads the address book into one record per person,
// adds persons carved from deleted rows (ABPerson rows, then the rows of the
// full-text search table), and keeps the phone index through which the
// messages and call history extractors name the other party.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/db_sqlite.h"
#include "extract/record_set.h"
#include "extract/table_map.h"
#include "extract/system/address_book_person.h"
#include "model/base_item.h"

// One row of ABMultiValue or ABMultiValueEntry: a value of one property of
// one person (an entry names its value row by `uid`).
struct MultiValueRow {
    int64_t uid = 0;
    int32_t recordId = 0;
    int32_t property = 0;
    int64_t slot = 0;  // the value's identifier, or the entry's key
    int64_t label = 0;  // the row id of its ABMultiValueLabel text; 0: none
    std::wstring value;
};

// One row of ABMultiValueLabel: a label's text ("_$!<Work>!$_", "iPhone",
// or the user's own), named by its row id.
struct MultiValueLabel {
    int64_t id = 0;
    std::wstring text;
};

// The columns of the address book's tables and the fields they fill.
const TableMap<DBITEM_AdrBFriend>& PersonMap();
const TableMap<MultiValueRow>& MultiValueMap();
const TableMap<MultiValueRow>& MultiValueEntryMap();
const TableMap<MultiValueLabel>& MultiValueLabelMap();
const TableMap<DBITEM_AdrBFriend>& SearchContentMap();

class CAddressBookDB : public CDbSqlite {
public:
    enum TableIndex : int { kTablePerson = 0 };

    CAddressBookDB();
    ~CAddressBookDB() override;

    std::string TableName(int tableIndex) override;
    void ReadRow(int tableIndex, std::unique_ptr<BaseItem>& record, CppSQLite3Query& query) override;
    // Mode 0 loads everything; 0 when the file does not open.
    int Open(const char* path, int mode) override;
    // The live persons and their phone index only, without carving: all that
    // the calls and messages need to name their partners (carved persons
    // never answer ContactByNumber). 0 when the file does not open.
    int OpenLive(const char* path);

    // Persons in display order: carved ones first, then the live ones in row order.
    const ItemList& Results() const { return persons_.Items(); }

    // The live person stored under `number`; a leading "+86" is ignored.
    // Null when there is none.
    const DBITEM_AdrBFriend* ContactByNumber(const std::wstring& number) const;

    // Where notices about the store's layout go (may be null).
    void SetNotices(NoticeSink* notices) { notices_ = notices; }

private:
    void Clear();
    // Value row's unique id -> its person's row id and property.
    using MultiValueParents = std::unordered_map<int64_t, std::pair<int32_t, int32_t>>;
    void ReadMultiValues(MultiValueParents& parents);
    void ReadMultiValueEntries(const MultiValueParents& parents);
    void IndexLivePersons();
    // Deleted ABPerson rows: placed at once, before the live persons.
    void CarvePersonRows();
    // A carved person that repeats a live person of its row id, or a copy
    // already taken in this pass.
    bool AlreadyListed(const KeyIndex<DBITEM_AdrBFriend, std::wstring>& carvedRecords,
                       const DBITEM_AdrBFriend& person) const;
    // Deleted rows of the search table: collected in PendingDeleted.
    void CarveSearchRows();
    void PlacePendingDeleted();

    NoticeSink* notices_ = nullptr;
    ListedRecords<DBITEM_AdrBFriend> persons_;
    std::map<int32_t, DBITEM_AdrBFriend*> PersonsByRowId;
    // Phone and names of the persons listed: a carved search row with the
    // same ones is a person already listed.
    KeyIndex<DBITEM_AdrBFriend, std::wstring> byNameKey_{PersonNameKey};
    std::map<std::wstring, DBITEM_AdrBFriend*> PersonsByPhone;
    // Persons of the first carving pass by first and last name: the search
    // table keeps a row of its own for the same deleted person.
    std::map<std::wstring, DBITEM_AdrBFriend*> CarvedByName;
    std::vector<std::unique_ptr<DBITEM_AdrBFriend>> PendingDeleted;
};
