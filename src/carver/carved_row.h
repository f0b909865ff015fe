// What the carver hands back: one decoded value per stored column of a record
// that fitted the sought table's shape, and the process-wide list the rows go to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Value classes, named by the SQLite serial types they come from.
enum CarvedClass : uint32_t {
    kCarvedNull = 0,
    kCarvedInt8 = 1,
    kCarvedInt16 = 2,
    kCarvedInt24 = 3,
    kCarvedInt32 = 4,
    kCarvedInt48 = 5,
    kCarvedInt64 = 6,
    kCarvedDouble = 7,
    kCarvedZero = 8,
    kCarvedOne = 9,
    kCarvedBlob = 12,
    kCarvedText = 13,
    kCarvedRowId = 255,
};

struct CarvedValue {
    uint32_t typeClass = kCarvedNull;
    // The value as text ("%d", "%lld", "%f", "0", "1"), or the raw bytes of
    // text and blobs; text stays in the database's encoding (UTF-8 on iOS).
    std::string text;
    // Integer classes: the value; class 7: the bits of the double; class 8: 0;
    // class 9: 1; every other class (the row id included): -1.
    int64_t number = -1;

    bool operator==(const CarvedValue& other) const {
        return typeClass == other.typeClass && number == other.number && text == other.text;
    }
};

// The values of one record in column order. Value 0 carries the row id
// (class 255) when the table's first column was not stored in the record.
struct CarvedRow {
    std::vector<CarvedValue> values;

    bool operator==(const CarvedRow& other) const { return values == other.values; }
};

using CarvedRowList = std::vector<CarvedRow>;

// The one list every carve appends to. The extractor that asks empties it
// before the call and again once it has taken its rows; only one thread (the
// analysis worker) uses it at a time.
CarvedRowList& SharedCarvedRows();
