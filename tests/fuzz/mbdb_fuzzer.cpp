// Feeds arbitrary bytes to the binary manifest parser and to the lookups over
// what it parsed.
#include <cstddef>
#include <cstdint>

#include "backup/like_pattern.h"
#include "backup/mbdb_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MbdbParseResult parsed = ParseMbdb(data, size, nullptr);
    for (const MbdbRecord& record : parsed.records) {
        LikeMatch("%.tencent.xin", record.domain);
        LikeMatch("%/_b%.sqlite", record.relativePath);
    }
    return 0;
}
