// Feeds arbitrary file images to the carver, under every numbered layout and
// under profiles derived from table definitions, and checks the product's
// page scan against the byte-by-byte walk: same rows from the same places,
// same order; the batches of the extractors' path against the whole list;
// a carve of the free space alone, freeblocks rebuilt; and the image read as
// a write-ahead log.
// The image is the input's tail, in a buffer of exactly its size, so any read
// past it is caught.
//
// Input layout: [profile index][column count][page list length n][n pages,
// one byte each][file image].
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "carver/carve_deleted_rows.h"
#include "carver/page_scanner.h"
#include "carver/wal_frames.h"
#include "extract/carve_layouts.h"
#include "extract/known_layouts.h"
#include "../carver/reference_page_scanner.h"

namespace {

const int kLayouts[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 21, 22};
constexpr size_t kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];

std::vector<TableColumn> CallColumns() {
    std::vector<TableColumn> columns = {{"Z_PK", "INTEGER", 1}};
    for (const char* name : {"Z_ENT", "Z_OPT", "ZANSWERED", "ZCALL_CATEGORY", "ZCALLTYPE", "ZDISCONNECTED_CAUSE",
                             "ZFACE_TIME_DATA", "ZHANDLE_TYPE", "ZNUMBER_AVAILABILITY", "ZORIGINATED", "ZREAD"})
        columns.push_back({name, "INTEGER", 0});
    columns.push_back({"ZDATE", "TIMESTAMP", 0});
    columns.push_back({"ZDURATION", "FLOAT", 0});
    for (const char* name : {"ZDEVICE_ID", "ZISO_COUNTRY_CODE", "ZLOCATION", "ZNAME", "ZSERVICE_PROVIDER", "ZUNIQUE_ID"})
        columns.push_back({name, "VARCHAR", 0});
    columns.push_back({"ZADDRESS", "BLOB", 0});
    return columns;
}

// A table of `count` columns whose declared types the input chooses.
std::vector<TableColumn> ChosenColumns(uint8_t choice) {
    static const char* const kTypes[] = {"INTEGER", "TEXT", "BLOB", "REAL", "", "TIMESTAMP"};
    std::vector<TableColumn> columns = {{"id", "INTEGER", (choice & 1) ? 1 : 0}};
    const size_t count = 1 + choice % 9;
    for (size_t i = 0; i < count; ++i)
        columns.push_back({"c" + std::to_string(i), kTypes[(choice / 2 + i * 5) % 6], 0});
    return columns;
}

CarveProfile ProfileFor(uint8_t pick, uint8_t choice) {
    switch (pick % 6) {
    // The browser history's pages (the layout with the status code) and visits.
    case 4: return DeriveCarveProfile(KnownTableLayouts("history_items").back(), *ProductTableRules("history_items"));
    case 5: return DeriveCarveProfile(KnownTableLayouts("history_visits").back(), *ProductTableRules("history_visits"));
    case 0: return DeriveCarveProfile(CallColumns(), *ProductTableRules("ZCALLRECORD"));
    case 1: return DeriveCarveProfile(ChosenColumns(choice), {});
    case 2: {
        std::vector<TableColumn> person = {{"ROWID", "INTEGER", 1}};
        for (const char* name : {"First", "Last", "Middle", "Kind", "LastSort", "CreationDate", "ModificationDate"})
            person.push_back({name, std::string(name).find("Date") != std::string::npos || std::string(name) == "Kind"
                                        ? "INTEGER" : "TEXT", 0});
        return DeriveCarveProfile(person, *ProductTableRules("ABPerson"));
    }
    default: {
        std::vector<TableColumn> message = {{"ROWID", "INTEGER", 1}, {"guid", "TEXT", 0}, {"text", "TEXT", 0},
                                            {"replace", "INTEGER", 0}, {"service_center", "TEXT", 0},
                                            {"handle_id", "INTEGER", 0}};
        return DeriveCarveProfile(message, *ProductTableRules("message"));
    }
    }
}

bool SameRows(const CarvedRowList& a, const CarvedRowList& b) {
    if (!(a == b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!a[i].SamePlace(b[i])) return false;
    return true;
}

CarvedRowsHandler Keep(CarvedRowList& list) {
    return [&list](const CarvedRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            list.push_back(rows[i]);
            list.back().Keep();
        }
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    CarveProfile derived;
    const CarveProfile* profile = nullptr;
    if (data[0] % 32 < kLayoutCount) {
        profile = CarveLayout(kLayouts[data[0] % 32]);
    } else {
        derived = ProfileFor(data[0], data[1]);
        profile = &derived;
    }
    CarveRequest request;
    request.columnCount = profile == &derived ? 0 : data[1] % 40;  // 0 means the default
    size_t pageCount = data[2] % 8;
    size_t at = 3;
    for (size_t i = 0; i < pageCount && at < size; ++i) request.rootPages.push_back(data[at++]);
    size_t imageSize = size - at;
    std::unique_ptr<uint8_t[]> image(new uint8_t[imageSize ? imageSize : 1]);
    if (imageSize) std::memcpy(image.get(), data + at, imageSize);

    CarvedRowList fast, literal;
    CarveDiagnostics diagnostics;
    int fastStatus = CarveImageWith(image.get(), imageSize, *profile, request, ScanPage, Keep(fast), SIZE_MAX,
                                    &diagnostics);
    int literalStatus =
        CarveImageWith(image.get(), imageSize, *profile, request, ScanPageByteByByte, Keep(literal), SIZE_MAX);
    if (fastStatus != literalStatus || !SameRows(fast, literal)) std::abort();
    for (const CarvedRow& row : fast)
        if (row.offset >= imageSize || row.page == 0) std::abort();

    // Handed over in batches of one to four rows, with row storage reused:
    // the same rows again.
    CarvedRowList batched;
    const size_t batchRows = 1 + data[1] % 4;
    int batchedStatus = CarveImageWith(image.get(), imageSize, *profile, request, ScanPage, Keep(batched), batchRows);
    if (batchedStatus != fastStatus || !SameRows(batched, fast)) std::abort();

    // The free space alone, freed cells rebuilt from their freeblocks: rows
    // lie in the image, a rebuilt one names what it lost and knows no row id.
    CarveRequest freeSpace = request;
    freeSpace.freeSpaceOnly = true;
    freeSpace.recoverFreeblocks = (data[2] & 0x80) == 0;
    CarvedRowList free;
    CarveImage(image.get(), imageSize, *profile, freeSpace, Keep(free));
    for (const CarvedRow& row : free) {
        if (row.offset >= imageSize || row.page == 0) std::abort();
        if (!row.partial && !row.inferred.empty()) std::abort();
        if (row.partial && (!freeSpace.recoverFreeblocks || row.values.empty() || row.values[0].rowId() != 0))
            std::abort();
    }

    // The image read as a write-ahead log: every frame's page, whole.
    CarvedRowList frames;
    CarveWalImage(image.get(), imageSize, *profile, request, Keep(frames));
    for (const CarvedRow& row : frames)
        if (row.offset >= imageSize || row.page == 0) std::abort();
    return 0;
}
