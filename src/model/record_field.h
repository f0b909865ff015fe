// A record's own fields by name, for listings that show every field of a
// record without knowing its type (the command line's JSON output, support).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct RecordField {
    const char* name;  // the field's name, e.g. "HandleId"
    // Text as UTF-8: a view of the record's own UTF-8 text, or a converted copy.
    std::variant<int64_t, double, std::string_view, std::string> value;
};

using RecordFieldList = std::vector<RecordField>;
