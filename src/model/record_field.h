// A record's own fields by name, for listings that show every field of a
// record without knowing its type (the command line's JSON output, support).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

struct RecordField {
    const char* name;                                  // the field's name, e.g. "HandleId"
    std::variant<int64_t, double, std::string> value;  // text as UTF-8
};

using RecordFieldList = std::vector<RecordField>;
