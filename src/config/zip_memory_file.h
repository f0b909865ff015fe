// A byte buffer that minizip reads and writes as if it were a file, so the
// configuration archive is opened from memory and never unpacked to disk.
#pragma once

#include <ioapi.h>

#include <cstddef>
#include <string>

struct ZipMemoryFile {
    std::string bytes;    // the whole archive
    size_t position = 0;  // next byte read or written
};

// Functions for unzOpen2_64 / zipOpen2_64 over `file`, which must outlive the
// archive handle. The path argument of those calls is ignored.
zlib_filefunc64_def ZipMemoryFunctions(ZipMemoryFile& file);
