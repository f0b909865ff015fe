#include "carver/carve_deleted_rows.h"

#include <cstdio>
#include <sys/stat.h>

#include "carver/candidate_parser.h"
#include "carver/image_buffer.h"
#include "carver/page_plan.h"
#include "carver/page_scanner.h"

CarvedRowList& SharedCarvedRows() {
    static CarvedRowList rows;
    return rows;
}

int CarveImageWith(const uint8_t* image, size_t size, const CarveRequest& request, CarvedRowList& out,
                   PageScanFunction scan, const CarvedRowsHandler& takeRows, size_t batchRows) {
    const CarveSchema* schema = FindCarveSchema(request.schema);
    if (!schema) return kCarveUnknownSchema;
    if (request.columnCount > kMaxCarveColumns) return kCarveBadColumnCount;
    CarveScanInput input;
    input.image = image;
    input.size = size;
    input.pageSize = HeaderPageSize(image, size);
    input.schema = schema;
    input.columnCount = request.columnCount < 1 ? schema->defaultColumns : request.columnCount;
    if (input.pageSize == 0) return kCarveDone;
    if (takeRows) out.clear();
    CandidateParser parser(input, out);
    // Rows are handed over between pages only: a row never spans two pages.
    ForEachPlannedPage(image, size, request.rootPages, [&](const PageSpan& page) {
        scan(parser, page);
        if (takeRows && parser.RowCount() >= batchRows) {
            takeRows(out.data(), parser.RowCount());
            parser.RestartRows();
        }
    });
    if (takeRows) {
        if (parser.RowCount() > 0) takeRows(out.data(), parser.RowCount());
        out.clear();
    }
    return kCarveDone;
}

int CarveImage(const uint8_t* image, size_t size, const CarveRequest& request, CarvedRowList& out,
               const CarvedRowsHandler& takeRows) {
    return CarveImageWith(image, size, request, out, ScanPage, takeRows);
}

int CarveDeletedRows(const std::vector<uint32_t>& rootPages, int schema, const std::string& path,
                     int columnCount) {
    return CarveDeletedRows(rootPages, schema, path, columnCount, nullptr);
}

int CarveDeletedRows(const std::vector<uint32_t>& rootPages, int schema, const std::string& path,
                     int columnCount, const CarvedRowsHandler& takeRows) {
    if (!FindCarveSchema(schema)) return kCarveUnknownSchema;
    if (columnCount > kMaxCarveColumns) return kCarveBadColumnCount;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return kCarveNoFile;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return kCarveCannotOpen;
    // The image is held once and scanned in place.
    size_t size = static_cast<size_t>(info.st_size);
    ImageBuffer image(size);
    if (!image) {
        std::fclose(file);
        return kCarveNoMemory;
    }
    size_t got = std::fread(image.get(), 1, size, file);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || got == 0) return kCarveCannotOpen;
    CarveRequest request;
    request.schema = schema;
    request.columnCount = columnCount;
    request.rootPages = rootPages;
    return CarveImage(image.get(), got, request, SharedCarvedRows(), takeRows);
}
