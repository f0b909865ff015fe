// Memory for a file image. Large pages where the system offers them: a store
// of hundreds of megabytes would otherwise cost a page fault for every 4 KiB
// the read fills, and a TLB miss for every few the scan walks.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

class ImageBuffer {
public:
    explicit ImageBuffer(size_t size) : size_(size) {
        void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return;
        data_ = static_cast<uint8_t*>(memory);
#ifdef MADV_HUGEPAGE
        madvise(memory, size, MADV_HUGEPAGE);  // a hint; refused quietly where unsupported
#endif
    }
    ~ImageBuffer() {
        if (data_) munmap(data_, size_);
    }
    ImageBuffer(const ImageBuffer&) = delete;
    ImageBuffer& operator=(const ImageBuffer&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    uint8_t* get() const { return data_; }
    size_t size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_;
};
