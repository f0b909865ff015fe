// What the carver hands back: one decoded value per stored column of a record
// that fitted the sought table's shape, with where the record lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// A value as the carver decoded it. Inside a batch, text and blobs are views
// into the file image, valid only while the handler runs; Keep() copies them
// so that the value outlives the batch. Numbers are kept as numbers; their
// text is made when asked for.
class CarvedValue {
public:
    // Integer classes: the value; class 7: the bits of the double; class 8: 0;
    // class 9: 1; every other class (the row id included): -1.
    uint32_t typeClass = kCarvedNull;
    int64_t number = -1;

    CarvedValue() : size_(0) {}
    // A value that owns its bytes: `text` is the bytes of a text or blob, or
    // the decimal row id of class 255; other classes derive it from `number`.
    CarvedValue(uint32_t valueClass, std::string text, int64_t valueNumber);

    // In-place setters for the carver, which reuses a batch's rows. Each
    // writes only what its class reads: the row id is read for class 255
    // alone, the bytes for texts and blobs alone.
    void SetNumber(uint32_t valueClass, int64_t valueNumber) {
        typeClass = valueClass;
        number = valueNumber;
    }
    void SetView(uint32_t valueClass, const uint8_t* bytes, size_t length) {
        SetDecoded(valueClass, -1, bytes, length);
    }
    // Any class but the row id's: the number, and the bytes that a text or
    // blob views (ignored for the other classes).
    void SetDecoded(uint32_t valueClass, int64_t valueNumber, const uint8_t* bytes, size_t length) {
        typeClass = valueClass;
        number = valueNumber;
        data_ = reinterpret_cast<const char*>(bytes);
        size_ = length;
    }
    void SetRowId(int64_t rowId) {
        SetNumber(kCarvedRowId, -1);
        rowId_ = rowId;
    }

    bool HasBytes() const { return typeClass == kCarvedText || typeClass == kCarvedBlob; }
    // The bytes of a text or blob (UTF-8 as iOS stores text); empty otherwise.
    std::string_view bytes() const {
        if (!HasBytes()) return {};
        return data_ ? std::string_view(data_, size_) : std::string_view(storage_);
    }
    // The row id of class 255; 0 for the other classes.
    int64_t rowId() const { return typeClass == kCarvedRowId ? rowId_ : 0; }
    // The text form: "%d"/"%lld" for integers and the row id, "%f" for
    // doubles, "0" and "1", the bytes of texts and blobs, "" for NULL.
    std::string text() const;
    void AppendText(std::string& out) const;

    // Makes the value independent of the image.
    void Keep();

    bool operator==(const CarvedValue& other) const {
        return typeClass == other.typeClass && number == other.number && rowId() == other.rowId() &&
               bytes() == other.bytes();
    }
    bool operator!=(const CarvedValue& other) const { return !(*this == other); }

private:
    // A text or blob viewed in the image; nullptr when its bytes are kept in
    // storage_ (or for the other classes).
    const char* data_ = nullptr;
    union {
        size_t size_;    // a view's length
        int64_t rowId_;  // class 255
    };
    std::string storage_;
};

// The values of one record in column order. Value 0 carries the row id
// (class 255) when the table's first column was not stored in the record.
struct CarvedRow {
    std::vector<CarvedValue> values;
    uint32_t page = 0;    // numbered from 1
    uint64_t offset = 0;  // file offset of the first record header byte parsed
    // A row rebuilt from a freed cell whose first bytes were overwritten:
    // the columns whose values were inferred or lost, in column order (the
    // row id's column among them: a rebuilt row's id is unknown, and value
    // 0 then holds 0). Empty for a row read as it lies.
    std::vector<uint16_t> inferred;
    bool partial = false;

    // Rows are equal when their values are; where they lie is compared apart.
    bool operator==(const CarvedRow& other) const { return values == other.values; }
    bool SamePlace(const CarvedRow& other) const { return page == other.page && offset == other.offset; }

    void Keep() {
        for (CarvedValue& value : values) value.Keep();
    }
};

using CarvedRowList = std::vector<CarvedRow>;

// Something wrong in the file met while carving, with where it was.
struct CarveDiagnostic {
    uint32_t page = 0;    // 0: the file as a whole
    uint64_t offset = 0;  // file offset
    std::string what;
};
using CarveDiagnostics = std::vector<CarveDiagnostic>;
