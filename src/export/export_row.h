// The rows of a table category's export, typed: the table (the language key
// of its header line and its columns) and one row of fields per record. The
// writers alone turn fields into text: dates, language texts,
// quoting and page markup.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum ExportRowMode : int {
    kExportRowBoth = 0,  // CSV and HTML
    kExportRowCsvOnly = 1,
    kExportRowHtmlOnly = 2,
};

enum class ExportQuoting : unsigned char {
    kAlways,      // free text: always a quoted CSV field
    kWhenNeeded,  // quoted only when it holds a comma or a double quote
    // The same, but its commas stay commas (an address, which a full-width
    // comma would change into another one).
    kExact,
};

struct ExportColumn {
    const char* key;  // stable name of the column ("name", "time", "text", ...)
    ExportQuoting quoting;
};

struct ExportTable {
    // Its text is the header line: the column titles separated by commas.
    const wchar_t* headerKey;
    const ExportColumn* columns;
    size_t columnCount;
};

template <size_t N>
constexpr ExportTable MakeExportTable(const wchar_t* headerKey, const ExportColumn (&columns)[N]) {
    return ExportTable{headerKey, columns, N};
}

enum class ExportFieldKind : unsigned char {
    kEmpty,
    kText,         // UTF-8
    kDateTime,     // seconds since 1970, written as RecordDateTimeText does
    kLanguageKey,  // written as the key's language text
    kLanguageKeyNumber,  // the same with its "%d" filled with the number
};

struct ExportField {
    ExportFieldKind kind = ExportFieldKind::kEmpty;
    std::string_view text;         // kText; borrowed until the row is written
    const wchar_t* key = nullptr;  // kLanguageKey; a key that lives as long as the program
    double number = 0;             // kDateTime, kLanguageKeyNumber

    static ExportField Text(std::string_view utf8) {
        ExportField field;
        field.kind = ExportFieldKind::kText;
        field.text = utf8;
        return field;
    }
    static ExportField DateTime(double unixSeconds) { return Number(ExportFieldKind::kDateTime, unixSeconds); }
    static ExportField LanguageKey(const wchar_t* languageKey) {
        ExportField field;
        field.kind = ExportFieldKind::kLanguageKey;
        field.key = languageKey;
        return field;
    }
    static ExportField LanguageKey(const wchar_t* languageKey, int32_t filled) {
        ExportField field = LanguageKey(languageKey);
        field.kind = ExportFieldKind::kLanguageKeyNumber;
        field.number = filled;
        return field;
    }

private:
    static ExportField Number(ExportFieldKind kind, double value) {
        ExportField field;
        field.kind = kind;
        field.number = value;
        return field;
    }
};

// One record's row. Producers fill it in column order and may reuse it.
struct ExportRow {
    static constexpr size_t kMaxFields = 16;

    std::array<ExportField, kMaxFields> fields{};
    size_t count = 0;
    bool deleted = false;
    int mode = kExportRowBoth;

    void Start(bool isDeleted) {
        count = 0;
        deleted = isDeleted;
    }
    // A field past kMaxFields is dropped.
    void Add(const ExportField& field) {
        if (count < kMaxFields) fields[count++] = field;
    }
};

// UTF-8 copies of a record's wide texts, one reused buffer per column, so a
// row's text fields stay valid until the next row is filled.
class ExportRowTexts {
public:
    ExportField Text(size_t column, std::wstring_view wide);

private:
    std::array<std::string, ExportRow::kMaxFields> buffers_;
};
