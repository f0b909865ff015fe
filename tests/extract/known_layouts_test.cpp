// The layouts a damaged store is carved with are those of the iOS stores in
// our schema fixtures, column for column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_database.h"
#include "extract/known_layouts.h"

namespace {

std::vector<TableColumn> FixtureColumns(const char* schema, const char* table) {
    return ColumnsOfDefinition(LoadSchemaText(schema), table);
}

bool Same(const std::vector<TableColumn>& a, const std::vector<TableColumn>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].declaredType != b[i].declaredType || a[i].primaryKey != b[i].primaryKey)
            return false;
    return true;
}

TEST(KnownLayouts, AreTheLayoutsOfTheSchemaFixtures) {
    const struct {
        const char* schema;
        const char* table;
    } cases[] = {
        {"sms.sql", "message"},          {"sms_ios11.2.sql", "message"},           {"sms_ios14.sql", "message"},
        {"CallHistory.sql", "ZCALLRECORD"}, {"CallHistory_23col.sql", "ZCALLRECORD"}, {"AddressBook.sql", "ABPerson"},
        {"NoteStore_ios11.2_134col.sql", "ZICNOTEDATA"},
    };
    for (const auto& c : cases) {
        const std::vector<TableColumn> fixture = FixtureColumns(c.schema, c.table);
        ASSERT_FALSE(fixture.empty()) << c.schema;
        size_t matches = 0;
        for (const std::vector<TableColumn>& layout : KnownTableLayouts(c.table)) matches += Same(layout, fixture);
        EXPECT_EQ(matches, 1u) << c.schema;
    }
    EXPECT_EQ(KnownTableLayouts("message").size(), 3u);
    EXPECT_EQ(KnownTableLayouts("abperson").size(), 2u);  // names as SQLite matches them
    EXPECT_TRUE(KnownTableLayouts("no_such_table").empty());
}

}  // namespace
