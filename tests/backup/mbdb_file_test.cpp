// The older binary manifest: records as written, absent strings, and every
// damaged file ending the parse with what was read, never reading past it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backup/manifest_index.h"
#include "backup/mbdb_file.h"
#include "temp_folder.h"

namespace {

// Fills every field with a value that a narrow or swapped read would spoil: the inode and the size
// (1 << 33) need all 64 bits, the three times differ by one second each, and the property value
// holds a NUL inside its 4 bytes.
MbdbRecord SampleRecord(const std::string& path) {
    MbdbRecord record;
    record.domain = "HomeDomain";
    record.relativePath = path;
    record.dataHash = std::string(20, '\x7f');
    record.mode = 0100644;
    record.inode = 0x0102030405060708ull;
    record.userId = record.groupId = 501;
    record.lastModified = 1400000000;
    record.lastAccessed = 1400000001;
    record.created = 1400000002;
    record.size = 1ull << 33;
    record.protectionClass = 4;
    record.properties = {{"name", std::string("v\0al", 4)}};
    return record;
}

// Hands the string's bytes to ParseMbdb; when no stream is given, messages is passed as null.
MbdbParseResult Parse(const std::string& bytes, std::ostream* messages = nullptr) {
    return ParseMbdb(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), messages);
}

TEST(Mbdb, RecordsSurviveARoundTrip) {
    const std::vector<MbdbRecord> written = {SampleRecord("Library/SMS/sms.db"), SampleRecord("a")};
    const MbdbParseResult parsed = Parse(EncodeMbdb(written));
    ASSERT_EQ(parsed.status, MbdbStatus::kParsed);
    ASSERT_EQ(parsed.records.size(), 2u);
    const MbdbRecord& first = parsed.records[0];
    EXPECT_EQ(first.relativePath, "Library/SMS/sms.db");
    EXPECT_EQ(first.inode, 0x0102030405060708ull);
    EXPECT_EQ(first.size, 1ull << 33);
    EXPECT_EQ(first.created, 1400000002u);
    EXPECT_EQ(first.protectionClass, 4);
    EXPECT_EQ(first.properties, written[0].properties);
    EXPECT_FALSE(parsed.truncated);
}

TEST(Mbdb, AbsentStringHasNoBytes) {
    MbdbRecord record = SampleRecord("p");
    record.domain.clear();  // written as length 0xFFFF
    const std::string bytes = EncodeMbdb({record, SampleRecord("q")});
    // Bytes 6 and 7 are the first record's domain length, right after the 6-byte header that the
    // magic-only case keeps; the second record then parses only if no string bytes followed that
    // marker.
    EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 0xFF);
    const MbdbParseResult parsed = Parse(bytes);
    ASSERT_EQ(parsed.records.size(), 2u);
    EXPECT_EQ(parsed.records[0].domain, "");
    EXPECT_EQ(parsed.records[0].relativePath, "p");
    EXPECT_EQ(parsed.records[1].relativePath, "q");
}

TEST(Mbdb, DamagedFilesEndTheParseSafely) {
    const std::string good = EncodeMbdb({SampleRecord("one"), SampleRecord("two")});
    // The size of a one-record file is the offset where the second record starts, header included;
    // the damaged cases that keep one record must report it as the bad offset.
    const size_t secondRecord = EncodeMbdb({SampleRecord("one")}).size();

    struct Case {
        const char* name;
        std::string bytes;
        MbdbStatus status;
        size_t records;
        const char* message;
    };
    // Keeps the first record whole, then starts a string claiming 0x7FFE bytes with only four
    // present, so the parse must stop at the second record.
    std::string lengthPastEnd = good.substr(0, secondRecord) + std::string("\x7f\xfe", 2) + "Home";
    const Case cases[] = {
        {"empty", "", MbdbStatus::kEmpty, 0, "Unable to parse mbdb file\n"},
        {"wrong magic", "mbdx\x05", MbdbStatus::kWrongMagic, 0, "Unable to identify this filetype\n"},
        {"magic only", good.substr(0, 6), MbdbStatus::kParsed, 0, ""},
        {"cut in the second record", good.substr(0, good.size() - 3), MbdbStatus::kParsed, 1,
         "Unable to parse record at offset 0x"},
        {"length past the end", lengthPastEnd, MbdbStatus::kParsed, 1, "Unable to parse record at offset 0x"},
    };
    for (const Case& c : cases) {
        std::ostringstream messages;
        const MbdbParseResult parsed = Parse(c.bytes, &messages);
        EXPECT_EQ(parsed.status, c.status) << c.name;
        EXPECT_EQ(parsed.records.size(), c.records) << c.name;
        // rfind at position 0 tests for a prefix, because the message goes on with the offset in
        // hex; an empty expected prefix matches any output.
        EXPECT_EQ(messages.str().rfind(c.message, 0), 0u) << c.name << ": " << messages.str();
        if (c.records == 1) {
            EXPECT_EQ(parsed.badRecordOffset, secondRecord) << c.name;
        }
    }
}

TEST(Mbdb, ManifestThatDoesNotParseDoesNotOpen) {
    TempFolder folder;
    std::ofstream(folder.Sub("Manifest.mbdb"), std::ios::binary) << "not a manifest";
    std::ostringstream messages;
    CFileListDB manifest;
    manifest.setMessageStream(&messages);
    // A file that is not a manifest makes Open return 0 and print only the parser's message.
    EXPECT_EQ(manifest.Open(folder.path()), 0);
    EXPECT_EQ(messages.str(), "Unable to identify this filetype\n");
}

}  // namespace
