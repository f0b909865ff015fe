/*
 * Checks that ReadInfoPlistFacts takes the device name, product type, product version and last
 * backup date out of Info.plist text, whether that text is XML or binary. Fixture helpers build
 * both forms from one Facts value, so the two readers can be compared field by field. Every test
 * runs with TZ set to a fixed zone east of UTC, which makes the hour shift of the date visible.
 * Missing or broken values must leave the fields empty.
 */
#include "backup/info_plist_facts.h"

#include <gtest/gtest.h>

#include <string>

#include "catalogue_fixture.h"

namespace {

using catalogue_test::EnvOverride;
using catalogue_test::Facts;
using catalogue_test::InfoPlistBinary;
using catalogue_test::InfoPlistXml;

// Compares each calendar field on its own, so a failure names the one field that differs.
void ExpectTime(const BackupTime& time, int year, int month, int day, int hour, int minute, int second) {
    EXPECT_EQ(time.year, year);
    EXPECT_EQ(time.month, month);
    EXPECT_EQ(time.day, day);
    EXPECT_EQ(time.hour, hour);
    EXPECT_EQ(time.minute, minute);
    EXPECT_EQ(time.second, second);
}

class InfoPlistFactsTest : public ::testing::Test {
protected:
    // Local time comes from TZ, so fixing it keeps the expected hours the same on every machine;
    // for example, 01:02:03Z reads back as 09:02:03.
    void SetUp() override { env_.Set("TZ", "UTC-8"); }  // POSIX sign: UTC+8
    EnvOverride env_;
};

TEST_F(InfoPlistFactsTest, XmlAndBinaryGiveTheSameFacts) {
    Facts facts;
    facts.deviceName = "Tom & Jerry\xE2\x80\x99s \xE7\x9F\xAD iPhone";
    facts.productType = "iPhone12,8";
    facts.productVersion = "17.4.1";
    facts.lastBackup = 1704067199;  // 2023-12-31 23:59:59 UTC
    const InfoPlistFacts fromXml =
        ReadInfoPlistFacts(InfoPlistXml(facts, "Tom &amp; Jerry&#x2019;s \xE7\x9F\xAD iPhone"));
    const InfoPlistFacts fromBinary = ReadInfoPlistFacts(InfoPlistBinary(facts));
    for (const InfoPlistFacts* read : {&fromXml, &fromBinary}) {
        EXPECT_EQ(read->deviceName, facts.deviceName);
        EXPECT_EQ(read->productType, "iPhone12,8");
        EXPECT_EQ(read->productVersion, "17.4.1");
        // Adding the eight hours from TZ to 23:59:59 UTC carries the time past midnight to
        // 07:59:59, so the year, month and day all roll over.
        ExpectTime(read->lastBackup, 2024, 1, 1, 7, 59, 59);  // shown in local time
    }
}

TEST_F(InfoPlistFactsTest, EachValueIsTheTextAfterItsOwnKey) {
    // Keys in another order than usual, values on the same line, other
    // strings before the key.
    const std::string text =
        "<plist><dict><key>Product Type</key><string>iPhone7,2</string>"
        "<key>Name</key><string>not this</string>"
        "<key>Device Name</key> <string>Mine</string>"
        "<key>Last Backup Date</key><date>2015-6-7T1:2:3Z</date>"
        "<key>Product Version</key><string>9.3</string></dict></plist>";
    // Each field comes from the element right after its own key, so the "Name" string must not be
    // taken as the device name, and the space between key and value is allowed. The date's
    // one-digit fields are still read as numbers.
    const InfoPlistFacts facts = ReadInfoPlistFacts(text);
    EXPECT_EQ(facts.deviceName, "Mine");
    EXPECT_EQ(facts.productType, "iPhone7,2");
    EXPECT_EQ(facts.productVersion, "9.3");
    // Hour 1 in UTC becomes hour 9 in the test's zone.
    ExpectTime(facts.lastBackup, 2015, 6, 7, 9, 2, 3);
}

TEST_F(InfoPlistFactsTest, MissingOrBrokenValuesLeaveFieldsEmpty) {
    struct Case {
        const char* name;
        std::string content;
    } const cases[] = {
        {"empty", ""},
        {"no keys", "<plist><dict></dict></plist>"},
        {"key without value", "<key>Device Name</key>"},
        {"value never closed", "<key>Device Name</key><string>abc"},
        {"date never closed", "<key>Last Backup Date</key><date>2015-06-07T01:02:03Z"},
        {"date not a date", "<key>Last Backup Date</key><date>yesterday</date>"},
        {"date cut short", "<key>Last Backup Date</key><date>2015-06-07T01:02</date>"},
        {"date with a huge year", "<key>Last Backup Date</key><date>2147483647-1-1T0:0:0Z</date>"},
        {"date with too many digits", "<key>Last Backup Date</key><date>99999999999-1-1T0:0:0Z</date>"},
        {"binary magic, then garbage", "bplist00\x01\x02\x03garbage"},
        {"binary magic alone", "bplist00"},
        {"random bytes", std::string("\x00\xFF<key>\x01", 8)},
    };
    // The cases cover cut-off text, a date that is no date, a year at the int maximum or with more
    // digits than fit, and input that starts with the binary magic but holds no readable plist;
    // none of them may fill any field.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InfoPlistFacts facts = ReadInfoPlistFacts(c.content);
        EXPECT_EQ(facts.deviceName, "");
        EXPECT_EQ(facts.productType, "");
        EXPECT_EQ(facts.productVersion, "");
        EXPECT_TRUE(facts.lastBackup.empty());
    }
}

TEST_F(InfoPlistFactsTest, BinaryValuesOfTheWrongKindAreIgnored) {
    PlistValue::Dictionary root;
    // The name holds an integer and the date is stored as a string rather than a date value; both
    // must be rejected while Product Type is still taken.
    root["Device Name"] = PlistValue(int64_t{42});
    root["Last Backup Date"] = PlistValue("2018-01-01T12:00:00Z");
    root["Product Type"] = PlistValue("iPhone9,1");
    const InfoPlistFacts facts = ReadInfoPlistFacts(WriteBinaryPlist(PlistValue(root)));
    EXPECT_EQ(facts.deviceName, "");
    EXPECT_TRUE(facts.lastBackup.empty());
    EXPECT_EQ(facts.productType, "iPhone9,1");
    // A top-level array instead of a dictionary.
    const InfoPlistFacts fromArray =
        ReadInfoPlistFacts(WriteBinaryPlist(PlistValue(PlistValue::Array{PlistValue("Device Name")})));
    // With an array as the root there is no key to look up, so the name stays empty even though
    // the array holds the key's text.
    EXPECT_EQ(fromArray.deviceName, "");
}

TEST_F(InfoPlistFactsTest, EscapesInXmlText) {
    struct Case {
        const char* xml;
        const char* text;
    } const cases[] = {
        {"&lt;b&gt; &quot;q&quot; &apos;s&apos;", "<b> \"q\" 's'"},
        {"caf&#233; &#x77ED;&#X4FE1;", "caf\xC3\xA9 \xE7\x9F\xAD\xE4\xBF\xA1"},
        {"&amp;amp;", "&amp;"},  // decoded once
        // Unknown, empty, out-of-range and unterminated escapes stay as written.
        {"a &nbsp; b &#0; c &#xZZ; d & e &amp", "a &nbsp; b &#0; c &#xZZ; d & e &amp"},
        {"&#; &#x; &#1114112; &;", "&#; &#x; &#1114112; &;"},
    };
    // Each escaped text goes in as the device name of otherwise default facts, and only that field
    // is compared; the XML input is printed on failure.
    for (const Case& c : cases) EXPECT_EQ(ReadInfoPlistFacts(InfoPlistXml(Facts{}, c.xml)).deviceName, c.text) << c.xml;
}

}  // namespace
