/*
 * Builds, on first lookup, the fixed table of schemas the carver knows, and finds one by number.
 * Each schema starts from the add helper's column count, anchors, window and first column, then
 * gets its column spans and flags. RulesFor turns the spans into one rule per column, so span
 * order decides overlaps. The table is built once and kept for the program's life, so the pointers
 * FindCarveSchema returns stay valid.
 */
#include "carver/carve_schema.h"

#include <algorithm>
#include <array>

namespace {

// Serial types 1, 2 and 3 are 1-, 2- and 3-byte integers and 9 is the constant 1; kAnyInt adds
// 4-byte integers and the constant 0, and kFlag holds only the two constants.
const ColumnRule kSmallInts = RuleOf({1, 2, 3, 9});
const ColumnRule kAnyInt = RuleOf({1, 2, 3, 4, 8, 9});
const ColumnRule kFlag = RuleOf({8, 9});
const ColumnRule kNull = RuleOf({0});

std::vector<CarveSchema> BuildSchemas() {
    std::vector<CarveSchema> schemas;
    // Returns a reference into the vector, which the next push_back may move, so each block
    // finishes with its schema before the next add.
    auto add = [&](int number, int columns, std::vector<uint8_t> anchors, int window,
                   int firstColumn) -> CarveSchema& {
        CarveSchema schema;
        schema.number = number;
        schema.defaultColumns = columns;
        schema.anchors = std::move(anchors);
        schema.window = window;
        schema.firstColumn = firstColumn;
        schemas.push_back(std::move(schema));
        return schemas.back();
    };

    {  // QQ chat table
        auto& s = add(0, 13, {1, 2, 3, 9}, 6, 1);
        s.columns = {{1, 1, kSmallInts}, {3, 3, RuleOf({4})}, {4, 5, RuleOf({2, 3, 4, 8, 9})},
                     {7, 7, RuleOf({2, 3, 4, 8, 9})}, {10, 10, kFlag}, {11, 12, kNull}};
    }
    {  // WeChat table
        auto& s = add(1, 8, {1, 2, 9}, 6, 1);
        s.columns = {{1, 1, RuleOf({1, 2, 9})}, {2, 2, kSmallInts}, {3, 3, RuleOf({4})},
                     {5, 5, kFlag}, {6, 7, kNull}};
    }
    {  // WeChat table
        auto& s = add(2, 6, {7, 8, 9}, 6, 1);
        s.columns = {{1, 1, RuleOf({1, 8, 9})}, {3, 3, RuleOf({1, 8, 9})}, {2, 2, kRuleText},
                     {4, 5, RuleOf({1, 2, 8, 9})}};
        s.rowIdBeforeHeader = true;
    }
    {  // QQ table with the text length in front of the anchor
        auto& s = add(3, 51, {4}, 8, 2);
        s.columns = {{2, 2, RuleOf({4})}, {3, 5, kFlag}, {7, 7, kFlag}, {8, 9, RuleOf({8})}};
        s.quirk = SchemaQuirk::kLengthBeforeAnchor;
    }
    {  // QQ table
        auto& s = add(4, 25, {4}, 8, 1);
        s.columns = {{1, 1, RuleOf({4})}, {3, 3, RuleOf({4})}, {2, 2, RuleOf({2, 3, 4, 8, 9})},
                     {4, 4, kFlag}, {7, 8, kFlag}};
    }
    {  // older notes file
        auto& s = add(5, 7, {1}, 6, 1);
        s.columns = {{1, 3, RuleOf({1, 9})}, {4, 5, kNull}};
    }
    {  // contacts, second pass: a table of texts
        auto& s = add(7, 26, {}, 0, 1);
        // Every column but 17 may be NULL or text; column 17 must hold a value.
        s.otherColumns = RuleOf({0}) | kRuleText;
        s.columns = {{17, 17, kRuleNonNull}};
        s.dropTextWithZero = true;
    }
    {  // messages: anchored on the GUID's serial type
        auto& s = add(8, 60, {85}, 6, 1);
        // The read time (16) is a 64-bit nanosecond count from iOS 11 on, as
        // the delivery time (15) is; accepting only 4 and 8 would lose every
        // deleted message that had been read.
        s.columns = {{5, 5, kSmallInts}, {13, 13, kRuleText36}, {15, 15, RuleOf({4, 6})},
                     {16, 16, RuleOf({4, 6, 8})}};
    }
    {  // call history, 21 or 23 columns
        auto& s = add(9, 21, {1}, 6, 1);
        s.columns = {{1, 1, kSmallInts}, {12, 12, RuleOf({7})}};
        s.quirk = SchemaQuirk::kCallLayoutSwitch;
    }
    {  // Safari
        auto& s = add(10, 13, {1, 2, 3, 4, 8, 9}, 6, 1);
        s.columns = {{1, 1, kSmallInts}, {2, 2, RuleOf({7})}};
    }
    {  // calendar: the parse starts where the window starts
        auto& s = add(12, 67, {4}, 6, 1);
        s.parseFromWindowStart = true;
        s.columns = {{5, 5, RuleOf({4})},   {7, 7, RuleOf({0, 4})},  {20, 20, RuleOf({4, 7})},
                     {25, 25, kRuleText},   {27, 27, kRuleText36},   {35, 35, kRuleText36}};
    }
    {  // WeChat contacts, one layout
        auto& s = add(13, 16, {1, 2, 3, 4, 8, 9}, 7, 0);
        s.columns = {{1, 3, kAnyInt}};
        s.quirk = SchemaQuirk::kTextTypeBeforeAnchor;
        // Column 13 ends the record early whenever its serial type is anything but NULL or the
        // constant 0.
        s.stopColumn = 13;
        s.stopUnless = RuleOf({0, 8});
    }
    // Appends the time, counter, text and GUID spans after the three fixed ones, so for notes(14,
    // ...) the list holds 3 + 4 + 3 = 10 spans; the later spans would win where they overlap.
    auto notes = [&](int number, int columns, std::vector<int> times, int counter, int text,
                     int guid) {
        auto& s = add(number, columns, {1, 2, 8, 9}, 6, 1);
        s.columns = {{1, 2, RuleOf({1, 2, 8, 9})}, {3, 7, RuleOf({1, 8, 9})}, {10, 10, RuleOf({1, 8, 9})}};
        // Time columns accept NULL, a 1- or 2-byte integer or a double.
        for (int column : times) s.columns.push_back({column, column, RuleOf({0, 1, 2, 7})});
        s.columns.push_back({counter, counter, RuleOf({0, 4})});
        s.columns.push_back({text, text, kRuleText});
        s.columns.push_back({guid, guid, RuleOf({0}) | kRuleText36});
    };
    notes(14, 106, {58, 60, 61, 64}, 62, 67, 74);
    notes(15, 119, {65, 68, 70, 71, 74}, 72, 77, 84);
    notes(16, 134, {68, 71, 73, 74, 75, 78}, 76, 81, 94);
    {  // WhatsApp
        auto& s = add(17, 34, {1, 2, 8, 9}, 6, 1);
        s.columns = {{1, 1, RuleOf({1, 2, 8, 9})}, {25, 25, RuleOf({4, 7})}, {31, 31, kRuleText}};
    }
    {  // WeChat contacts, other layout
        auto& s = add(18, 16, {1, 2, 3, 4, 8, 9}, 7, 0);
        s.columns = {{0, 0, kAnyInt}, {12, 12, kAnyInt}, {14, 14, kAnyInt}, {5, 5, kNull},
                     {13, 13, kNull}, {15, 15, kRuleText}};
    }
    {  // Safari, anchored two varints into the header
        auto& s = add(21, 9, {1, 2, 3, 4, 8, 9}, 1, 1);
        s.columns = {{1, 1, kRuleText},
                     {2, 2, RuleOf({0}) | kRuleText},
                     {3, 3, kAnyInt},
                     {8, 8, kAnyInt},
                     {5, 7, RuleOf({0, 1, 2, 3, 4, 8, 9})}};
        s.quirk = SchemaQuirk::kTwoVarintsBack;
        s.rowIdBeforeHeader = true;
    }
    {  // contacts, first pass
        auto& s = add(22, 47, {}, 0, 1);
        s.otherColumns = RuleOf({0, 8}) | kRuleText;
        s.columns = {{17, 17, kRuleNonNull}, {18, 19, RuleOf({4})}, {24, 33, kRuleAny},
                     {46, 46, kNull}};
        // A non-NULL column 46 stops the record, and that column is still counted, left empty.
        s.stopColumn = 46;
        s.stopUnless = kNull;
        s.stopLeavesEmptyColumn = true;
        s.rowIdBeforeHeader = true;
    }
    return schemas;
}

}  // namespace

std::vector<ColumnRule> CarveSchema::RulesFor(int count) const {
    // Worked example: schema 5 with count 4 gives kRuleAny for column 0 and RuleOf({1, 9}) for
    // columns 1 to 3; the NULL span 4..5 lies past the count and is dropped. A negative count
    // yields an empty list.
    std::vector<ColumnRule> rules(static_cast<size_t>(std::max(count, 0)), otherColumns);
    for (const Span& span : columns) {
        for (int column = span.first; column <= span.last && column < count; ++column)
            rules[static_cast<size_t>(column)] = span.rule;
    }
    return rules;
}

const CarveSchema* FindCarveSchema(int number) {
    // Built on the first call and reused by every later one.
    static const std::vector<CarveSchema> schemas = BuildSchemas();
    for (const CarveSchema& schema : schemas)
        if (schema.number == number) return &schema;
    // Unlisted numbers, such as 6 or 11, give null.
    return nullptr;
}
