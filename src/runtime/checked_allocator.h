// Checked allocation: each block carries a start marker, the caller's tag and
// its size in front of the data and a guard byte behind it, so that writes
// past either end are found when the block is released or audited at exit.
//
//   offset  size  meaning
//   0       2     marker "CK"
//   2       2     caller tag (host byte order)
//   4       4     data size in bytes (host byte order)
//   8       n     data: the address the caller gets (8-byte aligned)
//   8 + n   1     guard byte 'K'
//
// A size of 0 or an allocation that fails ends the process (FatalExit with
// "Alloc mem failed!") after the failure notice has been shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

constexpr size_t kCheckedBlockHeaderBytes = 8;
constexpr unsigned kUnknownCallerTag = 999;  // reported for a damaged start marker

class CheckedAllocator {
public:
    CheckedAllocator() = default;
    CheckedAllocator(const CheckedAllocator&) = delete;
    CheckedAllocator& operator=(const CheckedAllocator&) = delete;
    // Frees what is still tracked without reporting; Audit() is the check.
    ~CheckedAllocator();

    void* Allocate(size_t sizeBytes, uint16_t tag);
    // Checks the block and frees it. Null is ignored; an address this
    // allocator did not hand out is reported as a damaged start and left alone.
    void Release(void* data);
    // Checks and frees every tracked block: a start marker other than "CK"
    // reports usage event 16 "Mem begin err: 999  ", a guard other than 'K'
    // event 17 "Mem end err: <tag>  ". Each tag is reported once per allocator.
    void Audit();

    uint64_t bytesHeld() const;        // data bytes of the blocks now handed out
    size_t blocksHeld() const;
    uint64_t bytesHandedOut() const;   // data bytes handed out since the start

private:
    struct Block {
        size_t sizeBytes;
        uint16_t tag;
    };
    struct Damage {
        int code;
        unsigned tag;
    };
    // Appends to `damage` what is wrong with the block, once per tag.
    void CheckBlock(const unsigned char* block, const Block& facts, std::vector<Damage>& damage);
    static void ReportDamage(const std::vector<Damage>& damage);
    [[noreturn]] void FailAllocation(size_t sizeBytes) const;

    mutable std::mutex mutex_;
    std::map<unsigned char*, Block> blocks_;  // keyed by block start
    std::set<unsigned> reportedTags_;
    uint64_t bytesHeld_ = 0;
    uint64_t bytesHandedOut_ = 0;
};

// The allocator of the whole run; audited by the exit bookkeeping.
CheckedAllocator& ProcessAllocator();
void* CheckedAlloc(size_t sizeBytes, uint16_t tag);
void CheckedFree(void* data);

// "<AllocMemFailed>: <size text>", plus a line break and "<NeedUseOs64>" on a
// 32-bit system once more than 1100 MiB are held.
std::wstring AllocFailureText(size_t sizeBytes, uint64_t bytesHeld, const std::string& osDescription);

// Shows the allocation failure text before the process ends; the window layer
// sets a message box here. The default writes the text to stderr.
void SetAllocFailureNotice(std::function<void(const std::wstring& text)> notice);
