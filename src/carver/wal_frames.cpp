#include "carver/wal_frames.h"

#include "carver/candidate_parser.h"
#include "carver/mapped_file.h"
#include "carver/page_scanner.h"

int CarveWalImage(const uint8_t* image, size_t size, const CarveProfile& profile, const CarveRequest& request,
                  const CarvedRowsHandler& takeRows) {
    using namespace sqlite_wal;
    if (request.columnCount > kMaxCarveColumns) return kCarveBadColumnCount;
    if (size < kHeaderSize) return kCarveCannotOpen;
    const uint32_t magic = sqlite_page::ReadBig32(image);
    if (magic != kMagicLittleEndianChecksums && magic != kMagicBigEndianChecksums) return kCarveCannotOpen;
    const uint32_t pageSize = sqlite_page::ReadBig32(image + kPageSizeOffset);
    if (pageSize < sqlite_page::kSmallestPageSize || pageSize > sqlite_page::kLargestPageSize ||
        (pageSize & (pageSize - 1)) != 0)
        return kCarveCannotOpen;

    CarveScanInput input;
    input.image = image;
    input.size = size;
    input.pageSize = pageSize;
    input.profile = &profile;
    input.columnCount = request.columnCount < 1 ? profile.defaultColumns : request.columnCount;
    if (input.columnCount > kMaxCarveColumns) return kCarveBadColumnCount;
    CarvedRowList rows;
    CandidateParser parser(input, rows);
    const size_t frameSize = kFrameHeaderSize + pageSize;
    uint32_t frame = 0;
    for (size_t at = kHeaderSize; at + frameSize <= size; at += frameSize) {
        ++frame;
        // The frame's page, numbered by its frame so that rows say which one.
        ScanPage(parser, sqlite_page::PageRef{frame, at + kFrameHeaderSize, at + frameSize});
        if (parser.RowCount() >= kCarveBatchRows) {
            if (takeRows) takeRows(rows.data(), parser.RowCount());
            parser.RestartRows();
        }
    }
    if (takeRows && parser.RowCount() > 0) takeRows(rows.data(), parser.RowCount());
    return kCarveDone;
}

int CarveWalFrames(const std::string& path, const CarveProfile& profile, const CarveRequest& request,
                   const CarvedRowsHandler& takeRows) {
    MappedFile file;
    const int status = file.Open(path);
    if (status != kCarveDone) return status;
    return CarveWalImage(file.data(), file.size(), profile, request, takeRows);
}
