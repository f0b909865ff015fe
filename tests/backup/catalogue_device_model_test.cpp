#include "backup/device_model_table.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>
#include <string>

namespace {

const std::string kShippedTable = std::string(TARVENIX_SOURCE_DIR) + "/data/devconf.xml";

// Read with a real XML parser, every entry of the shipped table must be what
// the plain-text lookup finds for its type: no type may be found inside an
// earlier, longer one.
TEST(DeviceModelTable, EveryShippedTypeFindsItsOwnName) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(kShippedTable.c_str())) << kShippedTable;
    const DeviceModelTable table = DeviceModelTable::Load(kShippedTable);
    std::set<std::string> types;
    for (const pugi::xml_node device : document.child("devices").children("device")) {
        const std::string type = device.attribute("type").value();
        const std::string name = device.attribute("value").value();
        ASSERT_FALSE(type.empty());
        ASSERT_FALSE(name.empty()) << type;
        EXPECT_TRUE(types.insert(type).second) << type << " listed twice";
        EXPECT_EQ(table.ModelName(type), name) << type;
    }
    for (const char* type : {"iPhone1,1", "iPhone8,4", "iPhone10,3", "iPhone12,8", "iPhone14,6", "iPhone17,1",
                             "iPhone17,5"})
        EXPECT_TRUE(types.count(type)) << type << " missing";
    EXPECT_EQ(table.ModelName("iPhone10,3"), "iPhone X");
    EXPECT_EQ(table.ModelName("iPhone1,1"), "iPhone");
}

TEST(DeviceModelTable, PlainTextLookup) {
    struct Case {
        const char* name;
        const char* table;
        const char* type;
        const char* model;
    } const cases[] = {
        {"listed", R"(<d type="iPhone9,3" value="iPhone 7"/>)", "iPhone9,3", "iPhone 7"},
        {"first occurrence wins", R"(<d type="iPhone9,3" value="A"/><d type="iPhone9,3" value="B"/>)", "iPhone9,3",
         "A"},
        {"value of the next entry when the own one lacks it",
         R"(<d type="iPhone9,3"/><d type="iPhone9,4" value="B"/>)", "iPhone9,3", "B"},
        {"not listed", R"(<d type="iPhone9,3" value="iPhone 7"/>)", "iPad1,1", "iPad1,1"},
        {"no value after it", R"(<d value="x" type="iPhone9,3"/>)", "iPhone9,3", "iPhone9,3"},
        {"value never closed", R"(<d type="iPhone9,3" value="iPhone 7)", "iPhone9,3", "iPhone9,3"},
        {"empty value", R"(<d type="iPhone9,3" value=""/>)", "iPhone9,3", ""},
        {"empty type", R"(<d type="iPhone9,3" value="iPhone 7"/>)", "", ""},
        {"empty table", "", "iPhone9,3", "iPhone9,3"},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceModelTable(c.table).ModelName(c.type), c.model) << c.name;
    EXPECT_EQ(DeviceModelTable::Load("/no/such/devconf.xml").ModelName("iPhone9,3"), "iPhone9,3");
}

}  // namespace
