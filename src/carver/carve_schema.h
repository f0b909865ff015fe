// What the carver knows of each table it can recognise: column count, the
// bytes a scan anchors on, and which serial types each column may hold.
#pragma once

#include <cstdint>
#include <vector>

// Accepted serial types of one column, as a bit set: bits 0..9 for the
// serial types 0..9 themselves, and one bit each for "any blob", "any text"
// and "exactly 85" (a 36-byte text, the shape of a GUID column).
using ColumnRule = uint16_t;

constexpr ColumnRule kRuleBlob = 1u << 12;
constexpr ColumnRule kRuleText = 1u << 13;
constexpr ColumnRule kRuleText36 = 1u << 14;
constexpr ColumnRule kRuleAny = 0x3FF | kRuleBlob | kRuleText;
constexpr ColumnRule kRuleNonNull = kRuleAny & ~ColumnRule{1};

constexpr ColumnRule RuleOf(std::initializer_list<int> types) {
    ColumnRule rule = 0;
    for (int type : types) rule = static_cast<ColumnRule>(rule | (1u << type));
    return rule;
}

inline bool RuleAccepts(ColumnRule rule, uint64_t serialType) {
    if (serialType <= 9) return (rule >> serialType) & 1u;
    if (serialType == 10 || serialType == 11) return false;  // reserved by SQLite
    if (serialType & 1u) return (rule & kRuleText) || (serialType == 85 && (rule & kRuleText36));
    return (rule & kRuleBlob) != 0;
}

// Departures from the plain "anchor, parse, emit" shape.
enum class SchemaQuirk {
    kNone,
    kLengthBeforeAnchor,   // 3: the byte before the anchor gives column 1's text length
    kTextTypeBeforeAnchor, // 13: the parse starts up to 4 bytes before the anchor
    kTwoVarintsBack,       // 21: the parse starts two varints before the anchor
    kCallLayoutSwitch,     // 9: 21- or 23-column call records
};

struct CarveSchema {
    int number = 0;
    int defaultColumns = 0;
    std::vector<uint8_t> anchors;  // empty: every position is a candidate
    int window = 0;
    bool parseFromWindowStart = false;
    int firstColumn = 1;
    ColumnRule otherColumns = kRuleAny;
    struct Span {
        int first;
        int last;
        ColumnRule rule;
    };
    std::vector<Span> columns;  // later spans override earlier ones
    SchemaQuirk quirk = SchemaQuirk::kNone;
    int stopColumn = -1;        // 13 and 22: a special stop at this column
    ColumnRule stopUnless = 0;  // ...taken for any serial type outside this rule
    bool stopLeavesEmptyColumn = false;  // 22: the stop column still counts, empty
    bool rowIdBeforeHeader = false;  // 2, 21, 22: the cell's row id precedes the header
    bool dropTextWithZero = false;   // 7: texts holding a zero byte are left out

    // The rules of columns 0..count-1.
    std::vector<ColumnRule> RulesFor(int count) const;
};

// The schema numbered `number`, or null when the carver does not know it.
const CarveSchema* FindCarveSchema(int number);
