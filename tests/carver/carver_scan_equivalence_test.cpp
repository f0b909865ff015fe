// The product's page scan jumps between anchor bytes and remembers rejected
// anchors; the byte-by-byte walk does neither. Both must emit the same rows in
// the same order on real tables, on damaged pages and on noise.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "carve_fixture.h"
#include "carver/carve_deleted_rows.h"
#include "extract/carve_layouts.h"
#include "carver/page_scanner.h"
#include "platform/path_util.h"
#include "reference_page_scanner.h"
#include "shaped_table.h"
#include "temp_folder.h"

namespace {

// Layout numbers used both to write each generated table and, in every test, to carve each image
// once per layout.
const int kSchemas[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 21, 22};

// The fast scan's status and row count; a generated table checks that its own layout found rows.
struct Comparison {
    int status = 0;
    size_t rows = 0;
};

// Runs both scans; reports the first difference through gtest.
// A numbered layout asked for with a column count and pages.
struct LayoutRequest {
    int schema;
    int columnCount;
    std::vector<uint32_t> rootPages;
};

// Row values are compared as whole lists first; only when they match is each row's place compared
// index by index.
bool SameRowsInSamePlaces(const CarvedRowList& a, const CarvedRowList& b) {
    if (!(a == b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].SamePlace(b[i])) return false;
    return true;
}

// Carves the image three times: ScanPage and ScanPageByteByByte each collect every row in one
// list, then ScanPage runs again in batches of three. Status, row count, the first differing row
// and the batched result are each checked against the fast run.
Comparison CompareScans(const std::string& image, const LayoutRequest& asked, const std::string& what) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.data());
    const CarveProfile& profile = *CarveLayout(asked.schema);
    const CarveRequest request{asked.columnCount, asked.rootPages};
    CarvedRowList fast, literal;
    // SIZE_MAX as the last argument, set against 3 for the batched run below, lets one batch hold
    // every row.
    int fastStatus = CarveImageWith(bytes, image.size(), profile, request, ScanPage, carvetest::KeepRowsIn(fast), SIZE_MAX);
    int literalStatus =
        CarveImageWith(bytes, image.size(), profile, request, ScanPageByteByByte, carvetest::KeepRowsIn(literal), SIZE_MAX);
    EXPECT_EQ(fastStatus, literalStatus) << what;
    EXPECT_EQ(fast.size(), literal.size()) << what;
    // Only the common prefix is compared, so a length mismatch still reports its first differing
    // row; the break keeps one bad scan to one failure line.
    for (size_t i = 0; i < std::min(fast.size(), literal.size()); ++i) {
        if (!(fast[i] == literal[i]) || !fast[i].SamePlace(literal[i])) {
            ADD_FAILURE() << what << ": row " << i << " differs";
            break;
        }
    }
    // The extractors' path: small batches whose row storage is reused.
    CarvedRowList batched;
    // The batched run's status is not compared; only its rows and their places are.
    CarveImageWith(bytes, image.size(), profile, request, ScanPage, carvetest::KeepRowsIn(batched), 3);
    EXPECT_TRUE(SameRowsInSamePlaces(batched, fast)) << what << ": batches differ from the whole list";
    return {fastStatus, fast.size()};
}

// On a failed read the failure is recorded and an empty image is returned, which the comparisons
// still carve.
std::string ReadImage(const std::string& path) {
    std::string image;
    EXPECT_TRUE(platform::ReadWholeFile(path, image)) << path;
    return image;
}

std::string Describe(int schema, int columns, uint32_t seed) {
    return "schema " + std::to_string(schema) + " columns " + std::to_string(columns) + " seed " +
           std::to_string(seed);
}

}  // namespace

// Each layout gets a 160-row generated table, and layout 9 also gets a 23-column variant. The seed
// is schema * 31 + columns, so layout 9 with 23 columns uses seed 302.
TEST(CarverScanEquivalence, GeneratedTablesOfEverySchema) {
    TempFolder folder;
    for (int schema : kSchemas) {
        std::vector<int> layouts = {0};
        if (schema == 9) layouts.push_back(23);
        for (int columns : layouts) {
            ShapedTableOptions options;
            options.schema = schema;
            options.columns = columns;
            options.rows = 160;
            options.seed = static_cast<uint32_t>(schema * 31 + columns);
            std::string path = folder.path() + "/shaped.db";
            WriteShapedTable(path, options);
            std::string image = ReadImage(path);
            // The table's own schema must find rows; the others exercise the
            // walk over records of the wrong shape.
            LayoutRequest own{schema, columns, {}};
            Comparison result = CompareScans(image, own, Describe(schema, columns, options.seed));
            // Only the table's own layout must yield rows; the cross-layout runs need only agree
            // between the scans.
            EXPECT_GT(result.rows, 0u) << Describe(schema, columns, options.seed);
            for (int other : kSchemas)
                CompareScans(image, {other, 0, {}}, Describe(other, 0, options.seed) + " on " + std::to_string(schema));
            // Tiny column counts make resume positions stand still.
            for (int few : {1, 2, 3})
                CompareScans(image, {schema, few, {}}, Describe(schema, few, options.seed));
        }
    }
}

// Sixty rounds over seven base images cycle by round % 3: 0 applies random edits, 1 applies edits
// and then truncates, and 2 replaces the image with noise.
TEST(CarverScanEquivalence, DamagedPagesAndNoise) {
    TempFolder folder;
    // A fixed seed makes each round's image and choices repeat from run to run.
    std::mt19937 random(20261212);
    std::vector<std::string> images;
    for (int schema : {8, 9, 13, 21, 22, 3, 12}) {
        ShapedTableOptions options;
        options.schema = schema;
        options.rows = 120;
        options.seed = static_cast<uint32_t>(schema);
        WriteShapedTable(folder.path() + "/base.db", options);
        images.push_back(ReadImage(folder.path() + "/base.db"));
    }
    auto between = [&](size_t low, size_t high) {
        return std::uniform_int_distribution<size_t>(low, high)(random);
    };
    for (int round = 0; round < 60; ++round) {
        std::string image = images[between(0, images.size() - 1)];
        const int kind = round % 3;
        if (kind == 2) {
            // Noise behind a valid header: page size 512, odd length.
            image.resize(512 * between(1, 6) + between(0, 511));
            for (size_t i = 100; i < image.size(); ++i) image[i] = static_cast<char>(between(0, 255));
            image[16] = 2;
            image[17] = 0;
        } else {
            for (int edit = 0; edit < 200; ++edit) {
                // Cases 2 and 3 replace up to 40 bytes with a run of 1 to 40 bytes, so the image
                // can grow or shrink and the pages after the edit shift.
                size_t at = between(100, image.size() - 1);
                switch (between(0, 4)) {
                case 0: image[at] = static_cast<char>(between(0, 255)); break;
                case 1: image[at] = static_cast<char>(std::vector<int>{1, 2, 4, 8, 9, 85}[between(0, 5)]); break;
                case 2: image.replace(at, std::min<size_t>(between(1, 40), image.size() - at), between(1, 40), '\xff'); break;
                case 3: image.replace(at, std::min<size_t>(between(1, 40), image.size() - at), between(1, 40), '\0'); break;
                default: image[at] = static_cast<char>(between(13, 127) | 1); break;
                }
            }
            // Cuts the image to somewhere between half and all of its length.
            if (kind == 1) image.resize(between(image.size() / 2, image.size()));
        }
        for (int schema : kSchemas) {
            // Zero appears twice in this list, so two draws in six pass a column count of 0.
            int columns = std::vector<int>{0, 0, 1, 2, 5, 23}[between(0, 5)];
            std::vector<uint32_t> pages;
            // One round in four also passes 1 to 4 root pages from 0 to 12, which can name page 0
            // or pages past the end.
            if (between(0, 3) == 0)
                for (size_t n = between(1, 4); n > 0; --n) pages.push_back(static_cast<uint32_t>(between(0, 12)));
            CompareScans(image, {schema, columns, pages},
                         Describe(schema, columns, static_cast<uint32_t>(round)) + " damaged");
        }
    }
}
