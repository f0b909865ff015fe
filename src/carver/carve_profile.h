// What the carver is told about the table it looks for: how many columns,
// where a scan starts a record, and which serial types each column may hold.
// It knows nothing of apps; the profiles are written elsewhere as data.
#pragma once

#include <cstdint>
#include <initializer_list>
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

// Where the parse of a candidate starts.
enum class CarveStart {
    kAtAnchor,            // at the anchor byte (or the window's start, see parseFromWindowStart)
    kLengthBeforeAnchor,  // the byte before the anchor gives column 1's text length
    kTextTypeBeforeAnchor,// up to 4 bytes before the anchor, at a text's serial type
    kTwoVarintsBack,      // two varints before the anchor
    kTextRecord,          // no anchor: a header size and column 0's type, then two
                          // serial types that are neither small blobs nor both NULL
    kExactHeader,         // no anchor: a header-size varint whose value is exactly
                          // the bytes the serial types that follow take
};

// A record of another width: at column `column` a serial type `serialType`
// turns the rest of the page into records of `columns` columns, whose rules
// `rules` override the profile's own (column, rule) by column.
struct CarveLayoutSwitch {
    int column = -1;  // -1: none
    uint64_t serialType = 0;
    int columns = 0;
    struct Override {
        int column;
        ColumnRule rule;
    };
    std::vector<Override> rules;
};

struct CarveProfile {
    int defaultColumns = 0;
    std::vector<uint8_t> anchors;  // empty: the start rule alone picks candidates
    int window = 0;
    bool parseFromWindowStart = false;
    int firstColumn = 1;
    CarveStart start = CarveStart::kAtAnchor;
    ColumnRule otherColumns = kRuleAny;   // columns past `columns`
    std::vector<ColumnRule> columns;      // rules by column, from 0
    int stopColumn = -1;                  // a stop at this column...
    ColumnRule stopUnless = 0;            // ...for any serial type outside this rule
    bool stopLeavesEmptyColumn = false;   // the stop column still counts, empty
    bool rowIdBeforeHeader = false;       // value 0 is the cell's row id, read before the header
    bool dropTextWithZero = false;        // texts holding a zero byte are left out
    bool dataFromHeaderSize = false;      // the data starts where the header size says, when it can
    // Texts must be well-formed UTF-8 without NUL or other control characters
    // (tab and line breaks aside): what the apps store, and what a fragment
    // of other bytes seldom is.
    bool cleanText = false;
    CarveLayoutSwitch layoutSwitch;

    // The rules of columns 0..count-1.
    std::vector<ColumnRule> RulesFor(int count) const;
    // Sets the rule of columns first..last, growing the list as needed.
    void SetRule(int first, int last, ColumnRule rule);
};
