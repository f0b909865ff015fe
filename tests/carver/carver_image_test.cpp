// The carver over hand-made file images: record headers SQLite never writes
// (long varints, reserved serial types), records cut by the end of the file,
// and an interior page 1, whose b-tree header follows the file header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carve_fixture.h"
#include "carver/carve_deleted_rows.h"

namespace {

using namespace carvetest;
using ByteList = std::vector<uint8_t>;

constexpr size_t kPageSize = 512;
constexpr int kNoteDataSchema = 5;  // 7 columns: row id, three small integers, two NULLs, the data

// An image of `pages` zeroed pages behind a database header.
ByteList EmptyImage(size_t pages) {
    ByteList image(kPageSize * pages, 0);
    const std::string magic("SQLite format 3\0", 16);
    std::copy(magic.begin(), magic.end(), image.begin());
    image[16] = static_cast<uint8_t>(kPageSize >> 8);
    image[17] = static_cast<uint8_t>(kPageSize & 0xFF);
    image[31] = static_cast<uint8_t>(pages);
    return image;
}

void Put(ByteList& image, size_t offset, const ByteList& bytes) {
    for (size_t i = 0; i < bytes.size() && offset + i < image.size(); ++i) image[offset + i] = bytes[i];
}

// A record body: header size, column 0 as NULL (the row id alias), the
// serial types of columns 1 to 6 as given, then the data.
ByteList NoteDataRecord(const std::vector<ByteList>& serialTypes, const ByteList& data) {
    ByteList header = {0x00};
    for (const ByteList& type : serialTypes) header.insert(header.end(), type.begin(), type.end());
    ByteList record = {static_cast<uint8_t>(header.size() + 1)};
    record.insert(record.end(), header.begin(), header.end());
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

const ByteList kLongVarint = {0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x01};  // eight bytes

CarvedRowList Carve(const ByteList& image, const std::vector<uint32_t>& rootPages = {}) {
    CarveRequest request;
    request.rootPages = rootPages;
    CarvedRowList rows;
    EXPECT_EQ(CarveImage(image.data(), image.size(), *CarveLayout(kNoteDataSchema), request, KeepRowsIn(rows)),
              kCarveDone);
    return rows;
}

CarvedRow Row(std::vector<CarvedValue> values) {
    CarvedRow row;
    row.values = std::move(values);
    return row;
}

TEST(CarverImage, RecordHeadersSQLiteNeverWrites) {
    struct HeaderCase {
        const char* label;
        std::vector<ByteList> serialTypes;  // columns 1 to 6
        CarvedRowList expected;
    };
    const ByteList data = {0x09, 0x02, 0x05, 'd', 'a', 't', 'a'};
    const std::vector<HeaderCase> cases = {
        {"as SQLite writes it", {{1}, {1}, {1}, {0}, {0}, {0x14}},
         {Row({RowIdValue(0), IntegerValue(9), IntegerValue(2), IntegerValue(5), NullValue(), NullValue(),
               BytesValue(kCarvedBlob, "data")})}},
        // A long varint is passed over but counted: the record comes out a value short...
        {"a long varint among the serial types", {{1}, {1}, {1}, kLongVarint, {0}, {0}},
         {Row({RowIdValue(0), IntegerValue(9), IntegerValue(2), IntegerValue(5), NullValue(), NullValue()})}},
        // ...or, when it is the last one read, with an empty value in its place.
        {"a long varint last", {{1}, {1}, {1}, {0}, {0}, kLongVarint},
         {Row({RowIdValue(0), IntegerValue(9), IntegerValue(2), IntegerValue(5), NullValue(), NullValue(),
               CarvedValue{kCarvedNull, "", -1}})}},
        {"serial type 10", {{1}, {1}, {1}, {0}, {0}, {10}}, {}},
        {"serial type 11", {{1}, {1}, {1}, {0}, {0}, {11}}, {}},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.label);
        ByteList image = EmptyImage(2);
        Put(image, kPageSize + 200, NoteDataRecord(c.serialTypes, data));
        EXPECT_EQ(Carve(image), c.expected);
    }
}

// Nothing is read outside the image: a record that would need bytes past the
// end of the file is not one. A value may run on into the next page.
TEST(CarverImage, RecordsCutByTheEndOfTheFile) {
    const ByteList longBlob(40, 'b');
    ByteList blobRecord = NoteDataRecord({{1}, {1}, {1}, {0}, {0}, {12 + 2 * 40}}, {0x09, 0x02, 0x05});
    blobRecord.insert(blobRecord.end(), longBlob.begin(), longBlob.end());
    const ByteList cutHeader = {0x0F, 0x00, 0x01, 0x01, 0x01, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81,
                             0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81};
    struct EndCase {
        const char* label;
        ByteList record;
        size_t pages;  // the record starts 24 bytes before the end of page 2
        size_t rows;
    };
    const EndCase cases[] = {
        {"a blob running past the end of the file", blobRecord, 2, 0},
        {"the same blob running on into a third page", blobRecord, 3, 1},
        {"a serial type cut by the end of the file", cutHeader, 2, 0},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.label);
        ByteList image = EmptyImage(c.pages);
        Put(image, 2 * kPageSize - 24, c.record);
        const CarvedRowList rows = Carve(image);
        ASSERT_EQ(rows.size(), c.rows);
        if (c.rows) {
            EXPECT_EQ(rows[0].values[6], BytesValue(kCarvedBlob, std::string(40, 'b')));
        }
    }
}

// Page 1 is an interior table page whose header starts at offset 100; it
// names pages 2 and 3, plus a page 0 and a page past the end.
TEST(CarverImage, InteriorPageOneNamesItsChildren) {
    ByteList image = EmptyImage(4);
    const size_t header = 100;
    Put(image, header, {0x05, 0x00, 0x00, 0x00, 0x03, 0x01, 0xA0, 0x00, 0x00, 0x00, 0x00, 0x03});
    Put(image, header + 12, {0x01, 0xA0, 0x01, 0xB0, 0x01, 0xC0});      // three cells
    Put(image, 0x1A0, {0x00, 0x00, 0x00, 0x02, 0x10});                  // child 2, key 16
    Put(image, 0x1B0, {0x00, 0x00, 0x00, 0x00, 0x20});                  // child 0
    Put(image, 0x1C0, {0x00, 0x00, 0x00, 0x63, 0x30});                  // child 99
    for (uint8_t page = 2; page <= 4; ++page) {
        const ByteList data = {0x09, 0x02, page, 'd', 'a', 't', 'a'};  // the page number in column 3
        Put(image, (page - 1) * kPageSize + 200, NoteDataRecord({{1}, {1}, {1}, {0}, {0}, {0x14}}, data));
    }
    auto pageOf = [](const CarvedRow& row) { return row.values.at(3).number; };

    struct ListCase {
        const char* label;
        std::vector<uint32_t> rootPages;
        std::vector<int64_t> pages;  // the pages the rows come from, in order
    };
    const ListCase cases[] = {
        {"the interior page 1", {1}, {2, 3}},
        {"a leaf and page 1, listed backwards", {4, 1}, {2, 3, 4}},
        {"every page", {}, {2, 3, 4}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<int64_t> pages;
        for (const CarvedRow& row : Carve(image, c.rootPages)) pages.push_back(pageOf(row));
        EXPECT_EQ(pages, c.pages);
    }
}

}  // namespace
