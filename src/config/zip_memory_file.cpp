/*
 * Adapts a ZipMemoryFile to minizip's 64-bit I/O callback table. The opaque pointer is the file
 * itself, and Open returns it as the stream. Read, write, tell and seek all work on its bytes and
 * position, so every handle opened with these functions shares that one position.
 */
#include "config/zip_memory_file.h"

#include <algorithm>
#include <cstring>

namespace {

ZipMemoryFile& FileOf(voidpf stream) { return *static_cast<ZipMemoryFile*>(stream); }

voidpf ZCALLBACK Open(voidpf opaque, const void* /*path*/, int mode) {
    ZipMemoryFile& file = FileOf(opaque);
    // Create mode starts an empty archive; an open for reading keeps the bytes and only rewinds.
    if (mode & ZLIB_FILEFUNC_MODE_CREATE) file.bytes.clear();
    file.position = 0;
    return opaque;
}

uLong ZCALLBACK Read(voidpf /*opaque*/, voidpf stream, void* buffer, uLong size) {
    ZipMemoryFile& file = FileOf(stream);
    // At or past the end, a read returns 0 bytes.
    if (file.position >= file.bytes.size()) return 0;
    // count is bounded by what is left; e.g. a 100-byte request at position 90 of 95 copies 5.
    const size_t count = std::min<size_t>(size, file.bytes.size() - file.position);
    std::memcpy(buffer, file.bytes.data() + file.position, count);
    file.position += count;
    return static_cast<uLong>(count);
}

uLong ZCALLBACK Write(voidpf /*opaque*/, voidpf stream, const void* buffer, uLong size) {
    ZipMemoryFile& file = FileOf(stream);
    // A write past the end grows the buffer, filling any gap with zero bytes.
    if (file.bytes.size() < file.position + size) file.bytes.resize(file.position + size);
    std::memcpy(file.bytes.data() + file.position, buffer, size);
    file.position += size;
    return size;
}

ZPOS64_T ZCALLBACK Tell(voidpf /*opaque*/, voidpf stream) { return FileOf(stream).position; }

long ZCALLBACK Seek(voidpf /*opaque*/, voidpf stream, ZPOS64_T offset, int origin) {
    ZipMemoryFile& file = FileOf(stream);
    ZPOS64_T base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: base = file.position; break;
        case ZLIB_FILEFUNC_SEEK_END: base = file.bytes.size(); break;
        default: return -1;
    }
    // Offsets come from the archive's own directory: one past the end is a
    // damaged archive, not a place to read from.
    if (offset > file.bytes.size() || base > file.bytes.size() - offset) return -1;
    file.position = static_cast<size_t>(base + offset);
    return 0;
}

// Close and Error do nothing: the buffer belongs to the caller, and memory I/O has no stream error
// to report.
int ZCALLBACK Close(voidpf /*opaque*/, voidpf /*stream*/) { return 0; }

int ZCALLBACK Error(voidpf /*opaque*/, voidpf /*stream*/) { return 0; }

}  // namespace

zlib_filefunc64_def ZipMemoryFunctions(ZipMemoryFile& file) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = Open;
    functions.zread_file = Read;
    functions.zwrite_file = Write;
    functions.ztell64_file = Tell;
    functions.zseek64_file = Seek;
    functions.zclose_file = Close;
    functions.zerror_file = Error;
    // opaque reaches Open as its first argument, which is how the callbacks find the buffer.
    functions.opaque = &file;
    return functions;
}
