#include "shaped_table.h"

#include <stdexcept>

#include "extract/carve_layouts.h"

namespace {

constexpr int kTextType = 100;    // stands for "any text"
constexpr int kGuidType = 101;    // a 36-byte text
constexpr int kBlobType = 102;

int64_t Between(std::mt19937& random, int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random);
}

// An integer SQLite stores with serial type `type` (1 to 6).
int64_t IntegerOfType(int type, std::mt19937& random) {
    static const int64_t kLimits[] = {0, 127, 32767, 8388607, 2147483647, 140737488355327LL,
                                      9223372036854775807LL};
    int64_t high = kLimits[type];
    int64_t low = kLimits[type - 1] + 1;
    int64_t value = Between(random, low, high);
    if (type == 1 && value < 2) value += 2;  // 0 and 1 have serial types of their own
    return Between(random, 0, 1) ? value : -value;
}

// Well-formed UTF-8 of exactly `length` bytes, as the apps store: the
// carver takes no text holding control characters or broken sequences.
std::string RandomText(std::mt19937& random, size_t length) {
    static const char* const kPieces[] = {"a", "b", "Z", "U", "7", " ", "-", "\xe4\xbd\xa0",
                                          "\xe5\xa5\xbd", "@", ".", "e", "o", "4", "\t"};
    std::string text;
    while (text.size() < length) {
        const std::string piece = kPieces[Between(random, 0, 14)];
        text += text.size() + piece.size() <= length ? piece : std::string(1, 'x');
    }
    return text;
}

std::string Guid(std::mt19937& random) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string guid;
    for (int i = 0; i < 36; ++i)
        guid += (i == 8 || i == 13 || i == 18 || i == 23) ? '-' : kHex[Between(random, 0, 15)];
    return guid;
}

FixtureValue ValueOfType(int type, std::mt19937& random) {
    switch (type) {
    case 0: return nullptr;
    case 7: return static_cast<double>(Between(random, 0, 1000000000)) + 0.25;
    case 8: return int64_t{0};
    case 9: return int64_t{1};
    case kTextType: {
        size_t length = Between(random, 0, 9) == 0 ? static_cast<size_t>(Between(random, 60, 300))
                                                   : static_cast<size_t>(Between(random, 1, 40));
        return RandomText(random, length);
    }
    case kGuidType: return Guid(random);
    case kBlobType: {
        std::vector<uint8_t> blob(static_cast<size_t>(Between(random, 0, 40)));
        for (uint8_t& byte : blob) byte = static_cast<uint8_t>(Between(random, 0, 255));
        return blob;
    }
    default: return IntegerOfType(type, random);
    }
}

std::vector<int> TypesOf(ColumnRule rule) {
    std::vector<int> types;
    for (int type = 0; type <= 9; ++type)
        if (rule & (1u << type)) types.push_back(type);
    if (rule & kRuleText) types.push_back(kTextType);
    if (rule & kRuleText36) types.push_back(kGuidType);
    if (rule & kRuleBlob) types.push_back(kBlobType);
    return types;
}

int Pick(const std::vector<int>& types, std::mt19937& random) {
    return types[static_cast<size_t>(Between(random, 0, static_cast<int64_t>(types.size()) - 1))];
}

}  // namespace

std::vector<FixtureValue> MakeShapedRow(int schemaNumber, int columns, bool breakRule, std::mt19937& random) {
    const CarveProfile* schema = CarveLayout(schemaNumber);
    if (!schema) throw std::invalid_argument("no carver schema " + std::to_string(schemaNumber));
    return MakeShapedRow(*schema, schemaNumber, columns, breakRule, random);
}

std::vector<FixtureValue> MakeShapedRow(const CarveProfile& profile, int schemaNumber, int columns, bool breakRule,
                                        std::mt19937& random) {
    const CarveProfile* schema = &profile;
    std::vector<ColumnRule> rules = schema->RulesFor(columns);
    std::vector<int> types(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) types[static_cast<size_t>(c)] = Pick(TypesOf(rules[static_cast<size_t>(c)]), random);

    auto set = [&](int column, int type) {
        if (column < columns) types[static_cast<size_t>(column)] = type;
    };
    if (schema->firstColumn > 0) set(0, 0);  // the row id alias
    // The scan anchors on column 1's serial type for most schemas.
    if (schema->firstColumn == 1 && !schema->anchors.empty() && !schema->parseFromWindowStart &&
        schema->start != CarveStart::kTwoVarintsBack) {
        std::vector<int> anchorTypes;
        for (uint8_t anchor : schema->anchors) {
            if (anchor == 85) anchorTypes.push_back(kGuidType);
            else if (rules.size() > 1 && RuleAccepts(rules[1], anchor)) anchorTypes.push_back(anchor);
        }
        if (!anchorTypes.empty()) set(1, Pick(anchorTypes, random));
    }
    switch (schemaNumber) {
    case 3: set(1, kTextType); break;  // its length byte sits before the anchor
    case 9:
        set(18, columns == 23 ? kGuidType : Pick({0, 4, 8, kTextType}, random));
        set(19, columns == 23 ? Pick({0, 4, kTextType}, random) : kGuidType);
        break;
    case 13: set(0, kTextType); break;
    case 22:
    case 7:
        if (types[1] == 0 && columns > 2 && types[2] == 0) set(1, kTextType);
        break;
    default: break;
    }
    if (breakRule) {
        int column = static_cast<int>(Between(random, schema->firstColumn, columns - 1));
        std::vector<int> refused;
        for (int type : {0, 1, 4, 7, 8, kTextType, kBlobType}) {
            bool accepted = type == kTextType ? (rules[static_cast<size_t>(column)] & kRuleText) != 0
                            : type == kBlobType ? (rules[static_cast<size_t>(column)] & kRuleBlob) != 0
                                                : RuleAccepts(rules[static_cast<size_t>(column)], static_cast<uint64_t>(type));
            if (!accepted) refused.push_back(type);
        }
        if (!refused.empty()) set(column, Pick(refused, random));
    }

    std::vector<FixtureValue> row;
    row.reserve(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        int type = types[static_cast<size_t>(c)];
        if (schemaNumber == 3 && c == 1) {
            // The length byte must stay a one-byte varint of 12..127.
            row.push_back(RandomText(random, static_cast<size_t>(Between(random, 0, 57))));
            continue;
        }
        row.push_back(ValueOfType(type, random));
    }
    return row;
}

void WriteShapedTable(const std::string& path, const ShapedTableOptions& options) {
    const CarveProfile* schema = options.profile ? options.profile : CarveLayout(options.schema);
    if (!schema) throw std::invalid_argument("no carver schema " + std::to_string(options.schema));
    const int columns = options.columns > 0 ? options.columns : schema->defaultColumns;
    AppDatabaseOptions databaseOptions;
    databaseOptions.pageSize = options.pageSize;
    AppDatabase database(path, "", databaseOptions);

    std::string ddl = "CREATE TABLE t (";
    std::vector<std::string> names;
    for (int c = 0; c < columns; ++c) {
        names.push_back("c" + std::to_string(c));
        ddl += (c ? ", " : "") + names.back();
        if (c == 0 && schema->firstColumn > 0) ddl += " INTEGER PRIMARY KEY";
    }
    database.Exec(ddl + ");");

    std::mt19937 random(options.seed);
    database.Exec("BEGIN;");
    for (int i = 0; i < options.rows; ++i)
        database.Insert("t", names, MakeShapedRow(*schema, options.schema, columns, Between(random, 0, 99) < options.breakPercent, random));
    database.Exec("COMMIT;");
    // Deleted rows are spread over the table but kept off its last pages,
    // where SQLite's rebalancing would overwrite them.
    database.Exec("BEGIN;");
    const int deletable = options.rows * 9 / 10;
    for (int i = 1; i <= deletable; ++i)
        if (Between(random, 0, 99) < options.deletePercent)
            database.Delete("t", "rowid = " + std::to_string(i));
    database.Exec("COMMIT;");
    database.Close();
}
