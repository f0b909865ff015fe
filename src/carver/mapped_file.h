// A file mapped read-only for a carve: pages come in from the page cache as
// the scan reaches them, and nothing is copied.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "carver/carve_deleted_rows.h"

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() {
        if (data_) munmap(data_, size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // kCarveDone, or why the file cannot be carved (kCarveNoFile, ...).
    int Open(const std::string& path) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return kCarveNoFile;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return kCarveCannotOpen;
        struct stat opened {};
        if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size <= 0) {
            close(fd);
            return opened.st_size <= 0 ? kCarveNoFile : kCarveCannotOpen;
        }
        const size_t size = static_cast<size_t>(opened.st_size);
        void* memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        const int mapError = errno;
        close(fd);
        if (memory == MAP_FAILED) return mapError == ENOMEM ? kCarveNoMemory : kCarveCannotOpen;
        data_ = static_cast<uint8_t*>(memory);
        size_ = size;
        // The scan reads the file once, front to back.
        madvise(memory, size, MADV_SEQUENTIAL);
        return kCarveDone;
    }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

    // Gives back the pages below `offset` once the scan is past them: they
    // would otherwise all count against the process while a store of
    // hundreds of megabytes is carved. They are read from the file again
    // should anything still look at them.
    void ReleaseBelow(size_t offset) {
        static const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t end = offset / kPage * kPage;
        if (end <= released_) return;
        madvise(data_ + released_, end - released_, MADV_DONTNEED);
        released_ = end;
    }

    // How the pages will be read: in file order or not (MADV_SEQUENTIAL, MADV_RANDOM).
    void Advise(int advice) { madvise(data_, size_, advice); }

    // Gives back the whole memory pages inside [start, end).
    void Release(size_t start, size_t end) {
        static const size_t kPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t from = (start + kPage - 1) / kPage * kPage;
        const size_t to = end / kPage * kPage;
        if (to > from) madvise(data_ + from, to - from, MADV_DONTNEED);
    }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t released_ = 0;
};
