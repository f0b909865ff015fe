/*
 * Checks the plist reader against hand-built binary lists and XML text. Helpers lay out objects,
 * an offset table and a 32-byte trailer, or patch single fields of a valid list, so each test
 * controls every byte the reader sees. Decode tests compare whole PlistValue trees with
 * operator==, while failure tests compare the exact text of the thrown Plist::Error. Further tests
 * cover the resource limits (nesting depth, doubling reference chains), XML dates under several
 * time zones, stream input, round trips through WriteXmlPlist and WriteBinaryPlist, and accessors
 * used on the wrong kind.
 */
#include "backup/plist_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "plist_writer.h"

namespace {

using Kind = PlistValue::Kind;

// Each int becomes one char keeping only its low 8 bits, so 0xFF and 255 give the same byte.
std::string B(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

// Overwrites width bytes starting at `at`, most significant first: value 0x0102 with width 2 gives
// 0x01 then 0x02. The bytes must already exist in `out`; nothing is appended.
void PutBigEndian(std::string& out, size_t at, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i)
        out[at + i] = static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
}

// Trailer fields, as offsets into the 32-byte trailer.
constexpr size_t kOffsetSizeField = 6;
constexpr size_t kRefSizeField = 7;
constexpr size_t kTopField = 16;
constexpr size_t kTableOffsetField = 24;

// Lays hand-encoded objects out as a binary list: object i is the i-th entry
// of the offset table. References inside the objects are already encoded.
std::string Bplist(const std::vector<std::string>& objects, uint64_t top, int refSize = 1,
                   int offsetSize = 1) {
    // Objects follow the 8-byte header directly, so the first object always sits at offset 8.
    std::string out = "bplist00";
    std::vector<size_t> offsets;
    for (const std::string& object : objects) {
        offsets.push_back(out.size());
        out += object;
    }
    // Example: one 2-byte object gives the header at 0 to 7, the object at 8 and 9, a table at 10
    // holding the byte 8, and a trailer from 11 to 42, 43 bytes in all.
    const size_t tableOffset = out.size();
    for (size_t offset : offsets) {
        // Each entry is zero-filled and then written in place; PutBigEndian masks each byte, so an
        // offset too big for offsetSize bytes is cut without notice, which is why long lists pass
        // a wider size.
        out.append(static_cast<size_t>(offsetSize), '\0');
        PutBigEndian(out, out.size() - static_cast<size_t>(offsetSize), offset,
                     static_cast<size_t>(offsetSize));
    }
    std::string trailer(32, '\0');
    trailer[kOffsetSizeField] = static_cast<char>(offsetSize);
    trailer[kRefSizeField] = static_cast<char>(refSize);
    // The object count goes in trailer bytes 8 to 15, the one field without a named constant.
    PutBigEndian(trailer, 8, objects.size(), 8);
    PutBigEndian(trailer, kTopField, top, 8);
    PutBigEndian(trailer, kTableOffsetField, tableOffset, 8);
    return out + trailer;
}

// Takes the list by value and overwrites bytes.size() bytes at `at`, leaving its length unchanged.
std::string Patched(std::string list, size_t at, const std::string& bytes) {
    return list.replace(at, bytes.size(), bytes);
}

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Rewrites one trailer field in a copy; the field offset counts from the trailer's start, 32 bytes
// before the end.
std::string WithTrailerField(std::string list, size_t field, uint64_t value, size_t width) {
    PutBigEndian(list, list.size() - 32 + field, value, width);
    return list;
}

PlistValue Read(const std::string& bytes) { return ReadPlist(bytes.data(), bytes.size()); }

// Returns the thrown Plist::Error text, or a marker that matches no expected message when decoding
// succeeds; an exception of any other type escapes and fails the test itself.
std::string ErrorOf(const std::string& bytes) {
    try {
        Read(bytes);
    } catch (const Plist::Error& error) {
        return error.what();
    }
    return "(no error)";
}

// array[i] = [array[i-1], array[i-1]]: every level doubles the work.
std::string DoublingChain(const std::string& leaf, int levels, int offsetSize = 1) {
    // Object 0 is the leaf and object i an array referencing object i-1 twice, so the top object,
    // number `levels`, expands into 2^levels copies of the leaf; references are 1 byte, so levels
    // must stay below 256.
    std::vector<std::string> objects{leaf};
    for (int i = 1; i <= levels; ++i) objects.push_back(B({0xA2, i - 1, i - 1}));
    return Bplist(objects, static_cast<uint64_t>(levels), 1, offsetSize);
}

// Arrays nested `levels` deep, each holding the next; 2-byte references.
std::string NestedArrays(int levels) {
    std::vector<std::string> objects;
    for (int i = 0; i < levels; ++i)
        objects.push_back(B({0xA1, ((i + 1) >> 8) & 0xFF, (i + 1) & 0xFF}));
    objects.push_back(B({0xA0}));
    return Bplist(objects, 0, 2, 2);
}

PlistValue::Dictionary Dict(std::initializer_list<std::pair<const std::string, PlistValue>> items) {
    return PlistValue::Dictionary(items);
}

struct DecodeCase {
    const char* name;
    std::string list;
    PlistValue expected;
};

TEST(PlistReader, DecodesBinaryObjects) {
    const std::string twentyChars = "abcdefghijklmnopqrst";
    // Each list's top object is the value to decode. In the 8-byte offset case the table starts at
    // byte 10, and the patch fills the entry's high bytes with 0x7F000001 while its low 32 bits
    // stay 8, the object's real offset.
    const std::vector<DecodeCase> cases = {
        {"top object names the root",
         Bplist({B({0x10, 1}), B({0x10, 2}), B({0x10, 3}), B({0x10, 4})}, 3), PlistValue(4)},
        {"1-byte integer is unsigned", Bplist({B({0x10, 0xFF})}, 0), PlistValue(255)},
        {"2-byte integer is unsigned", Bplist({B({0x11, 0xFF, 0xFE})}, 0), PlistValue(65534)},
        {"4-byte integer is unsigned", Bplist({B({0x12, 0xFF, 0xFF, 0xFF, 0xFF})}, 0),
         PlistValue(int64_t{4294967295})},
        {"8-byte integer is two's complement",
         Bplist({B({0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}, 0), PlistValue(-1)},
        {"16-byte integer keeps its low 64 bits",
         Bplist({B({0x14, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x01, 0x02})}, 0),
         PlistValue(258)},
        {"4-byte real widens to double", Bplist({B({0x22, 0x3F, 0xC0, 0, 0})}, 0), PlistValue(1.5)},
        {"8-byte real", Bplist({B({0x23, 0xC0, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18})}, 0),
         PlistValue(-3.141592653589793)},
        {"date 0.0 is 2001-01-01 UTC", Bplist({B({0x33, 0, 0, 0, 0, 0, 0, 0, 0})}, 0),
         PlistValue(Plist::Date{978307200})},
        {"date before 1970 truncates toward zero (-1.5 s)",
         Bplist({B({0x33, 0xC1, 0xCD, 0x27, 0xE4, 0x40, 0xC0, 0x00, 0x00})}, 0),
         PlistValue(Plist::Date{-1})},
        {"false and true", Bplist({B({0xA2, 1, 2}), B({0x08}), B({0x09})}, 0),
         PlistValue(PlistValue::Array{false, true})},
        {"data", Bplist({B({0x43, 0, 0xFF, 7})}, 0), PlistValue(PlistValue::Data{0, 0xFF, 7})},
        {"long ASCII count follows as an integer object",
         Bplist({B({0x5F, 0x10, 20}) + twentyChars}, 0), PlistValue(twentyChars)},
        {"ASCII bytes are taken as they are", Bplist({B({0x52, 0xE9, 0x41})}, 0),
         PlistValue(B({0xE9, 0x41}))},
        {"UTF-16 with a surrogate pair becomes UTF-8",
         Bplist({B({0x63, 0x00, 0xE9, 0xD8, 0x3D, 0xDE, 0x00})}, 0),
         PlistValue("\xC3\xA9\xF0\x9F\x98\x80")},
        {"lone surrogate becomes U+FFFD", Bplist({B({0x62, 0xDC, 0x00, 0x00, 0x41})}, 0),
         PlistValue(B({0xEF, 0xBF, 0xBD, 'A'}))},
        {"UID is a string of its n+1 bytes", Bplist({B({0x81, 0x01, 0x02})}, 0),
         PlistValue(B({1, 2}))},
        {"duplicate key keeps the later value",
         Bplist({B({0xD2, 1, 1, 2, 3}), B({0x51, 'a'}), B({0x10, 1}), B({0x10, 2})}, 0),
         PlistValue(Dict({{"a", 2}}))},
        {"one container referenced twice is no cycle",
         Bplist({B({0xA2, 1, 1}), B({0xA1, 2}), B({0x51, 'x'})}, 0),
         PlistValue(PlistValue::Array{PlistValue::Array{"x"}, PlistValue::Array{"x"}})},
        {"8-byte offset entries keep their low 32 bits",
         Patched(Bplist({B({0x10, 9})}, 0, 1, 8), 10, B({0x7F, 0, 0, 1, 0, 0, 0, 8})),
         PlistValue(9)},
    };
    // SCOPED_TRACE names the failing case, since all cases share one assertion.
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(c.list), c.expected);
    }
}

struct ErrorCase {
    const char* name;
    std::string input;
    std::string message;
};

TEST(PlistReader, ReportsEachFailure) {
    // A valid 43-byte list whose trailer fields the error cases overwrite: its table sits at byte
    // 10, so a table offset of one.size() - 32 starts at the trailer and holds nothing, and an
    // object offset patched to 10 points into the table itself.
    const std::string one = Bplist({B({0x10, 1})}, 0);
    // The budget cases expect 60 doubling levels of containers to expand toward 2^60 objects, and
    // 8 levels of a 60000-byte string to 256 copies, about 15 million bytes, using 4-byte offsets
    // since later objects lie past byte 255.
    const std::vector<ErrorCase> cases = {
        {"empty", "", "Plist: Empty plist data"},
        {"short text is XML", "abc", "Plist: XML parsed with error No document element found"},
        {"null marker", Bplist({B({0x00})}, 0),
         "Plist: null byte encountered, unsure how to parse"},
        {"fill marker", Bplist({B({0x0F})}, 0),
         "Plist: fill byte encountered, unsure how to parse"},
        {"unknown simple marker", Bplist({B({0x0C})}, 0), "Plist: unknown header 12"},
        {"kind 0x7", Bplist({B({0x70})}, 0), "This type is not supported"},
        {"kind 0xC", Bplist({B({0xC0})}, 0), "This type is not supported"},
        {"kind 0xF", Bplist({B({0xF0})}, 0), "This type is not supported"},
        {"integer key", Bplist({B({0xD1, 1, 1}), B({0x10, 1})}, 0),
         "Error parsing dictionary.  Key can't be parsed as a string"},
        {"shorter than header and trailer", "bplist00" + std::string(31, '\0'),
         "Plist: binary data shorter than header and trailer"},
        {"zero offset size", WithTrailerField(one, kOffsetSizeField, 0, 1),
         "Plist: offset table entry size must be 1 to 8 bytes"},
        {"zero reference size", WithTrailerField(one, kRefSizeField, 0, 1),
         "Plist: object reference size must be 1 to 8 bytes"},
        {"offset table past the trailer", WithTrailerField(one, kTableOffsetField, 1000, 8),
         "Plist: offset table outside the data"},
        {"offset table inside the header", WithTrailerField(one, kTableOffsetField, 2, 8),
         "Plist: offset table outside the data"},
        {"offset table offset overflows", WithTrailerField(one, kTableOffsetField, ~0ull, 8),
         "Plist: offset table outside the data"},
        {"offset table empty", WithTrailerField(one, kTableOffsetField, one.size() - 32, 8),
         "Plist: offset table is empty"},
        {"top object past the count", WithTrailerField(one, kTopField, 1, 8),
         "Plist: top object out of range"},
        {"object offset inside the table", Patched(Bplist({B({0x10, 1})}, 0), 10, B({10})),
         "Plist: object offset outside the object area"},
        {"reference past the count", Bplist({B({0xA1, 5})}, 0),
         "Plist: object reference out of range"},
        {"truncated integer", Bplist({B({0x13, 1, 2})}, 0),
         "Plist: object runs past the object area"},
        {"string count past the data", Bplist({B({0x5F, 0x12, 0x7F, 0, 0, 0}) + "ab"}, 0),
         "Plist: object runs past the object area"},
        {"negative count",
         Bplist({B({0x4F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})}, 0),
         "Plist: object runs past the object area"},
        {"dictionary count overflows the reference bytes",
         WithTrailerField(Bplist({B({0xDF, 0x13, 0x40, 0, 0, 0, 0, 0, 0, 0})}, 0), kRefSizeField, 8,
                          1),
         "Plist: object runs past the object area"},
        {"count without an integer marker", Bplist({B({0x5F, 0x51, 'a'})}, 0),
         "Plist: count is not an integer"},
        {"integer of 32 bytes", Bplist({B({0x15, 0})}, 0), "Plist: integer size not supported"},
        {"real of 2 bytes", Bplist({B({0x21, 0, 0})}, 0), "Plist: real size not supported"},
        {"date NaN", Bplist({B({0x33, 0x7F, 0xF8, 0, 0, 0, 0, 0, 0})}, 0),
         "Plist: date out of range"},
        {"array holding itself", Bplist({B({0xA1, 0})}, 0), "Plist: reference cycle at object 0"},
        {"cycle through a dictionary", Bplist({B({0xA1, 1}), B({0xD1, 2, 0}), B({0x51, 'k'})}, 0),
         "Plist: reference cycle at object 0"},
        {"nesting too deep", NestedArrays(600), "Plist: nesting too deep"},
        {"doubling chain of containers", DoublingChain(B({0xA0}), 60),
         "Plist: too many objects decoded"},
        {"doubling chain of a large string",
         DoublingChain(B({0x5F, 0x11, 0xEA, 0x60}) + std::string(60000, 's'), 8, 4),
         "Plist: too much data decoded"},
        {"unknown XML element", "<plist><dict><key>a</key><foo/></dict></plist>",
         "Plist: XML unknown node type foo"},
        {"XML key missing", "<plist><dict><string>a</string></dict></plist>",
         "Plist: XML dictionary key expected but not found"},
        {"XML value missing", "<plist><dict><key>k</key></dict></plist>",
         "Plist: XML dictionary value expected for key kbut not found"},
        {"XML key after key", "<plist><dict><key>k</key><key>j</key></dict></plist>",
         "Plist: XML dictionary value expected for key kbut found another key node"},
        {"XML date of another form", "<plist><date>2001-01-01 00:00:00</date></plist>",
         "Plist::Date::set() date invalid"},
        {"XML date that does not exist", "<plist><date>2001-02-30T00:00:00Z</date></plist>",
         "Plist::Date::set() date invalid"},
        {"XML integer text", "<plist><integer>12a</integer></plist>",
         "Plist: XML integer invalid: 12a"},
        {"XML integer past 64 bits", "<plist><integer>9223372036854775808</integer></plist>",
         "Plist: XML integer invalid: 9223372036854775808"},
        {"XML Base64", "<plist><data>AA*A</data></plist>", "Plist: XML data is not valid Base64"},
        {"XML not closed", "<plist><dict>", "Plist: XML parsed with error Start-end tags mismatch"},
        {"XML without plist", "<dict/>", "Plist: XML has no plist element"},
        {"XML nesting too deep",
         "<plist>" + Repeat("<array>", 1000) + Repeat("</array>", 1000) + "</plist>",
         "Plist: nesting too deep"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf(c.input), c.message);
    }
    // A null pointer with a nonzero size must be rejected with Plist::Error, not read.
    EXPECT_THROW(ReadPlist(nullptr, 10), Plist::Error);
}

TEST(PlistReader, NestingJustInsideTheLimitDecodes) {
    // 500 levels must decode while 600 fail, so the depth limit lies between those counts.
    PlistValue root = Read(NestedArrays(500));
    int depth = 0;
    // Follows element 0 of each array down to the empty array at the bottom, counting one level
    // per step.
    for (const PlistValue* v = &root; !v->array().empty(); v = &v->array()[0]) ++depth;
    EXPECT_EQ(depth, 500);
}

TEST(PlistReader, DecodesXmlForms) {
    // Exercises entity and CDATA text, whitespace-only and empty strings, comments inside text and
    // arrays, a padded integer, line-wrapped Base64, and a repeated key name whose later value
    // must win, as the expected dictionary shows.
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Example//DTD PLIST 1.0//EN" "http://example.invalid/plist.dtd">
<plist version="1.0">
<dict>
	<key>name</key><string>a &amp; b &lt;c&gt;</string>
	<key>blank</key><string>  </string>
	<key>none</key><string/>
	<key>cdata</key><string><![CDATA[<raw>]]></string>
	<key>split</key><string>ab<!-- gone -->cd</string>
	<key>count</key><integer> -42 </integer>
	<key>big</key><integer>9223372036854775807</integer>
	<key>ratio</key><real>2.5e-3</real>
	<key>yes</key><true/>
	<key>no</key><false/>
	<key>blob</key><data>
		AAEC
		/w==
	</data>
	<key>when</key><date>2017-03-04T05:06:07Z</date>
	<key>list</key><array><integer>1</integer><!-- note --><string>x</string></array>
	<key>name</key><string>later</string>
</dict>
</plist>)";
    // The blob decodes from AAEC and /w== with the surrounding whitespace ignored, and the date is
    // seconds since 1970 in UTC.
    const PlistValue expected(Dict({
        {"name", "later"},
        {"blank", "  "},
        {"none", ""},
        {"cdata", "<raw>"},
        {"split", "abcd"},
        {"count", -42},
        {"big", int64_t{9223372036854775807}},
        {"ratio", 2.5e-3},
        {"yes", true},
        {"no", false},
        {"blob", PlistValue::Data{0, 1, 2, 0xFF}},
        {"when", Plist::Date{1488603967}},
        {"list", PlistValue::Array{1, "x"}},
    }));
    EXPECT_EQ(Read(xml), expected);
}

TEST(PlistReader, XmlEntitiesAreNotExpanded) {
    const std::string xml =
        "<!DOCTYPE plist [<!ENTITY secret SYSTEM \"file:///etc/hostname\">"
        "<!ENTITY word \"expanded\">]><plist><string>&secret;&word;</string></plist>";
    // Neither the external entity nor the internal one is substituted: the references come back as
    // literal text, so neither the named file's contents nor the word expanded appears.
    EXPECT_EQ(Read(xml).string(), "&secret;&word;");
}

TEST(PlistReader, XmlDateIsUtcInAnyTimeZone) {
    // TZ is saved first so the process time zone can be put back after the loop; setenv and tzset
    // are POSIX calls.
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved ? saved : "";
    // A zone east of UTC and one with daylight saving rules would shift the result if the reader
    // converted through local time.
    for (const char* zone : {"UTC0", "JST-9", "EST5EDT,M3.2.0,M11.1.0"}) {
        SCOPED_TRACE(zone);
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(Read("<plist><date>2001-01-01T00:00:00Z</date></plist>").date().seconds,
                  978307200);
        EXPECT_EQ(Read("<plist><date>2016-07-01T12:00:00Z</date></plist>").date().seconds,
                  1467374400);
    }
    // Restores the saved TZ, or removes it if it was unset, then calls tzset again so later tests
    // see the original zone.
    if (saved)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(PlistReader, ReadsStreamFromTheStart) {
    const std::string list = Bplist({B({0x51, 'z'})}, 0);
    std::istringstream stream(list);
    EXPECT_EQ(ReadPlist(stream).string(), "z");

    std::istringstream empty("");
    // Seeking to the end leaves no unread bytes, and the reader must then report the same
    // zero-length error as for an empty stream, so it reads from the current position without
    // rewinding.
    std::istringstream consumed(list);
    consumed.seekg(0, std::ios::end);
    for (std::istringstream* s : {&empty, &consumed}) {
        try {
            ReadPlist(*s);
            ADD_FAILURE() << "no error";
        } catch (const Plist::Error& error) {
            EXPECT_STREQ(error.what(), "Can't read zero length data");
        }
    }
}

TEST(PlistReader, RoundTripsRichTreeThroughBothForms) {
    PlistValue::Array many;  // more than 255 objects: 2-byte references
    for (int i = 0; i < 300; ++i) many.push_back(PlistValue(i * 1000));
    const PlistValue root(Dict({
        {"ascii", "plain text"},
        {"unicode", "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80"},
        {"long", std::string(300, 'L')},
        {"markup", "<a href=\"x\">&amp;</a>"},
        {"empty string", ""},
        {"negative", int64_t{-5000000000}},
        {"wide", int64_t{0x123456789A}},
        {"real", 0.1},
        {"true", true},
        {"false", false},
        {"data", PlistValue::Data(100, 0xAB)},
        {"date", Plist::Date{1500000000}},
        {"before 2001", Plist::Date{86400}},
        {"many", many},
        {"nested",
         Dict({{"inner", PlistValue::Array{Dict({}), PlistValue::Array{}, "same", "same"}}})},
    }));
    // Both forms must read back as the same tree, including a date before 2001, a negative 64-bit
    // integer and the repeated same strings.
    EXPECT_EQ(Read(WriteXmlPlist(root)), root);
    const std::string binary = WriteBinaryPlist(root);
    EXPECT_EQ(Read(binary), root);
    // Trailer bytes 6 and 7 must both hold 2: over 255 objects need 2-byte references, the offsets
    // grow past 255, and none needs 3 bytes.
    EXPECT_EQ(binary[binary.size() - 32 + kRefSizeField], 2);
    EXPECT_EQ(binary[binary.size() - 32 + kOffsetSizeField], 2);
}

TEST(PlistReader, ReadsKeyedFileArchive) {
    MbFileFields fields;
    fields.birth = 1500000000;
    fields.lastModified = 1500000100;
    fields.lastStatusChange = 1500000200;
    fields.size = 123456789;
    fields.relativePath = "Library/SMS/sms.db";
    // The archive's cross references are UID objects, which the reader returns as strings of their
    // bytes.
    const std::string blob = WriteMbFileArchive(fields);

    const PlistValue archive = Read(blob);
    EXPECT_EQ(archive.find("$archiver")->string(), "NSKeyedArchiver");
    // The root UID is 1, so objects[1] is the file record; its RelativePath and $class UIDs 2 and
    // 3 index objects[2] and objects[3] the same way.
    EXPECT_EQ(archive.find("$top")->find("root")->string(), B({1}));
    const PlistValue::Array& objects = archive.find("$objects")->array();
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[0].string(), "$null");
    const PlistValue& file = objects[1];
    EXPECT_EQ(file.find("Birth")->integer(), 1500000000);
    EXPECT_EQ(file.find("LastModified")->integer(), 1500000100);
    EXPECT_EQ(file.find("LastStatusChange")->integer(), 1500000200);
    EXPECT_EQ(file.find("Size")->integer(), 123456789);
    EXPECT_EQ(file.find("Mode")->integer(), 0100644);
    EXPECT_EQ(file.find("UserID")->integer(), 501);
    EXPECT_EQ(file.find("GroupID")->integer(), 501);
    // Only the presence and integer kind of these three fields are checked, not their values.
    for (const char* key : {"InodeNumber", "ProtectionClass", "Flags"})
        EXPECT_TRUE(file.find(key) && file.find(key)->is(Kind::Integer)) << key;
    EXPECT_EQ(file.find("RelativePath")->string(), B({2}));
    EXPECT_EQ(file.find("$class")->string(), B({3}));
    EXPECT_EQ(objects[2].string(), "Library/SMS/sms.db");
    EXPECT_EQ(objects[3],
              PlistValue(Dict({{"$classname", "MBFile"},
                               {"$classes", PlistValue::Array{"MBFile", "NSObject"}}})));
    // Real UID objects, not integers: marker 0x80 with one byte.
    EXPECT_NE(blob.find(B({0x80, 0x02})), std::string::npos);
}

TEST(PlistValue, AccessorOfAnotherKindThrowsBadCast) {
    const PlistValue text("x");
    EXPECT_EQ(text.kind(), Kind::String);
    // An accessor of the wrong kind throws std::bad_cast, while find on a non-dictionary returns
    // null instead of throwing.
    EXPECT_THROW(text.integer(), std::bad_cast);
    EXPECT_THROW(text.dictionary(), std::bad_cast);
    EXPECT_EQ(text.find("x"), nullptr);
    EXPECT_THROW(PlistValue(int64_t{1}).real(), std::bad_cast);
    EXPECT_THROW(PlistValue(PlistValue::Array{}).date(), std::bad_cast);
    // dictionary() on a default-constructed value returns an empty dictionary rather than
    // throwing.
    EXPECT_TRUE(PlistValue().dictionary().empty());
}

}  // namespace
