// tarvenix-memchr-scan FILE BYTE: maps FILE read-only as the carver does and
// counts the bytes equal to BYTE with memchr, printing the count. The floor a
// whole carve process of the same file is compared against.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvenix-memchr-scan FILE BYTE\n");
        return 2;
    }
    const int byte = std::atoi(argv[2]);
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || info.st_size <= 0) {
        std::fprintf(stderr, "tarvenix-memchr-scan: cannot read %s\n", argv[1]);
        return 3;
    }
    const size_t size = static_cast<size_t>(info.st_size);
    void* memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (memory == MAP_FAILED) {
        std::fprintf(stderr, "tarvenix-memchr-scan: cannot map %s\n", argv[1]);
        return 3;
    }
    madvise(memory, size, MADV_SEQUENTIAL);
    const auto* at = static_cast<const unsigned char*>(memory);
    const auto* end = at + size;
    size_t hits = 0;
    while ((at = static_cast<const unsigned char*>(std::memchr(at, byte, static_cast<size_t>(end - at))))) {
        ++hits;
        ++at;
    }
    std::printf("%zu\n", hits);
    munmap(memory, size);
    return 0;
}
