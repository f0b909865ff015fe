// Feeds arbitrary file images to the carver, under every schema the first
// bytes choose, and checks the product's page scan against the byte-by-byte
// walk: same rows, same order; and the batches of the extractors' path
// against the whole list. The image is the input's tail, in a buffer of
// exactly its size, so any read past it is caught.
//
// Input layout: [schema index][column count][page list length n][n pages,
// one byte each][file image].
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "carver/carve_deleted_rows.h"
#include "carver/page_scanner.h"
#include "../carver/reference_page_scanner.h"

namespace {
const int kSchemas[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 21, 22};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    CarveRequest request;
    request.schema = kSchemas[data[0] % (sizeof kSchemas / sizeof kSchemas[0])];
    request.columnCount = data[1] % 40;  // 0 means the default
    size_t pageCount = data[2] % 8;
    size_t at = 3;
    for (size_t i = 0; i < pageCount && at < size; ++i) request.rootPages.push_back(data[at++]);
    size_t imageSize = size - at;
    std::unique_ptr<uint8_t[]> image(new uint8_t[imageSize ? imageSize : 1]);
    if (imageSize) std::memcpy(image.get(), data + at, imageSize);

    CarvedRowList fast, literal;
    int fastStatus = CarveImageWith(image.get(), imageSize, request, fast, ScanPage);
    int literalStatus = CarveImageWith(image.get(), imageSize, request, literal, ScanPageByteByByte);
    if (fastStatus != literalStatus || !(fast == literal)) std::abort();

    // Handed over in batches, with row storage reused: the same rows again.
    CarvedRowList scratch, batched;
    // Batches of one to four rows, so that small inputs reuse rows too.
    const size_t batchRows = 1 + data[1] % 4;
    int batchedStatus = CarveImageWith(
        image.get(), imageSize, request, scratch, ScanPage,
        [&](const CarvedRow* rows, size_t count) { batched.insert(batched.end(), rows, rows + count); },
        batchRows);
    if (batchedStatus != fastStatus || !(batched == fast) || !scratch.empty()) std::abort();
    return 0;
}
