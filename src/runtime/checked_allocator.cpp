/*
 * Keeps every handed-out block in a map keyed by block start under one mutex, and checks the start
 * marker and trailing guard byte when a block is released or when Audit sweeps what remains.
 * Damage found under the lock is gathered into a list and reported as usage events only after
 * unlocking, and reportedTags_ limits each tag to one report per allocator. A zero, oversized or
 * failed allocation builds the failure text, passes it to the installed notice and ends the
 * process through FatalExit.
 */
#include "runtime/checked_allocator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/text_codec.h"
#include "runtime/byte_size_text.h"
#include "runtime/fatal_exit.h"
#include "config/language_text.h"
#include "runtime/run_identity.h"
#include "runtime/usage_event.h"

namespace {

constexpr unsigned char kMarker[2] = {'C', 'K'};
constexpr unsigned char kGuard = 'K';
// More held bytes than this on a 32-bit system add the advice to use a 64-bit system to the
// failure text.
constexpr uint64_t kNeedSixtyFourBitBytes = 1153433600;  // 1100 MiB
constexpr int kAllocFailedExitCode = 1;

std::mutex& NoticeMutex() {
    static std::mutex mutex;
    return mutex;
}

// A function-local static, so it can be read or replaced at any point of start-up; the default
// prints the text as UTF-8 on stderr.
std::function<void(const std::wstring&)>& Notice() {
    static std::function<void(const std::wstring&)> notice = [](const std::wstring& text) {
        std::fprintf(stderr, "%s\n", platform::WideToUtf8(text).c_str());
    };
    return notice;
}

}  // namespace

CheckedAllocator::~CheckedAllocator() {
    for (const auto& entry : blocks_) std::free(entry.first);
}

void* CheckedAllocator::Allocate(size_t sizeBytes, uint16_t tag) {
    // The header holds the size in 4 bytes.
    if (sizeBytes == 0 || sizeBytes > std::numeric_limits<uint32_t>::max()) FailAllocation(sizeBytes);
    // One byte past the data holds the guard, so the block is 8 + sizeBytes + 1 bytes long.
    auto* block = static_cast<unsigned char*>(std::malloc(kCheckedBlockHeaderBytes + sizeBytes + 1));
    if (!block) FailAllocation(sizeBytes);

    const auto size32 = static_cast<uint32_t>(sizeBytes);
    std::memcpy(block, kMarker, 2);
    std::memcpy(block + 2, &tag, 2);
    std::memcpy(block + 4, &size32, 4);
    block[kCheckedBlockHeaderBytes + sizeBytes] = kGuard;

    const std::lock_guard<std::mutex> lock(mutex_);
    blocks_[block] = Block{sizeBytes, tag};
    bytesHeld_ += sizeBytes;
    bytesHandedOut_ += sizeBytes;
    return block + kCheckedBlockHeaderBytes;
}

void CheckedAllocator::Release(void* data) {
    if (!data) return;
    // Compared as integers: the address may not belong to any of our blocks.
    const auto address = reinterpret_cast<uintptr_t>(data);
    std::vector<Damage> damage;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // An address below the header size cannot have a block 8 bytes before it, so the lookup is
        // skipped instead of wrapping the subtraction.
        const auto found = address < kCheckedBlockHeaderBytes
                               ? blocks_.end()
                               : blocks_.find(reinterpret_cast<unsigned char*>(address - kCheckedBlockHeaderBytes));
        if (found == blocks_.end()) {
            // An unknown address is reported as event 16 with tag 999, only the first time, and
            // nothing is freed.
            if (reportedTags_.insert(kUnknownCallerTag).second) damage.push_back({16, kUnknownCallerTag});
        } else {
            CheckBlock(found->first, found->second, damage);
            bytesHeld_ -= found->second.sizeBytes;
            std::free(found->first);
            blocks_.erase(found);
        }
    }
    ReportDamage(damage);
}

void CheckedAllocator::Audit() {
    std::vector<Damage> damage;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Every remaining block is checked and freed, so afterwards the allocator holds nothing
        // and only bytesHandedOut_ keeps its total.
        for (const auto& [block, facts] : blocks_) {
            CheckBlock(block, facts, damage);
            std::free(block);
        }
        blocks_.clear();
        bytesHeld_ = 0;
    }
    ReportDamage(damage);
}

uint64_t CheckedAllocator::bytesHeld() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return bytesHeld_;
}

size_t CheckedAllocator::blocksHeld() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.size();
}

uint64_t CheckedAllocator::bytesHandedOut() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return bytesHandedOut_;
}

void CheckedAllocator::CheckBlock(const unsigned char* block, const Block& facts, std::vector<Damage>& damage) {
    // The size and tag come from our own table: the header may be the part
    // that was overwritten.
    if (std::memcmp(block, kMarker, 2) != 0 && reportedTags_.insert(kUnknownCallerTag).second)
        damage.push_back({16, kUnknownCallerTag});
    // The guard offset comes from the table's size, e.g. a 10-byte block keeps its guard at offset
    // 8 + 10 = 18.
    if (block[kCheckedBlockHeaderBytes + facts.sizeBytes] != kGuard && reportedTags_.insert(facts.tag).second)
        damage.push_back({17, facts.tag});
}

void CheckedAllocator::ReportDamage(const std::vector<Damage>& damage) {
    for (const Damage& each : damage)
        ReportUsageEvent(each.code, std::string(each.code == 16 ? "Mem begin err: " : "Mem end err: ") +
                                        std::to_string(each.tag) + "  ");
}

// bytesHeld() takes mutex_, so this must not run while mutex_ is held; Allocate calls it only
// before locking.
void CheckedAllocator::FailAllocation(size_t sizeBytes) const {
    const std::wstring text = AllocFailureText(sizeBytes, bytesHeld(), OsDescription());
    std::function<void(const std::wstring&)> notice;
    {
        const std::lock_guard<std::mutex> lock(NoticeMutex());
        // The notice is copied out under its own mutex and called after unlocking, so a notice
        // that calls SetAllocFailureNotice does not block on that mutex.
        notice = Notice();
    }
    if (notice) notice(text);
    FatalExit(kAllocFailedExitCode, "Alloc mem failed!");
}

CheckedAllocator& ProcessAllocator() {
    // Never destroyed: blocks may be released from static destructors.
    static CheckedAllocator* const allocator = new CheckedAllocator;
    return *allocator;
}

void* CheckedAlloc(size_t sizeBytes, uint16_t tag) { return ProcessAllocator().Allocate(sizeBytes, tag); }

void CheckedFree(void* data) { ProcessAllocator().Release(data); }

std::wstring AllocFailureText(size_t sizeBytes, uint64_t bytesHeld, const std::string& osDescription) {
    std::wstring text = LanguageText(L"AllocMemFailed") + L": " + ByteSizeText(sizeBytes);
    // Example: a 32-bit system holding 1200 MiB gets the NeedUseOs64 line; exactly 1100 MiB does
    // not, since the test is strictly greater.
    if (IsOsDescription32Bit(osDescription) && bytesHeld > kNeedSixtyFourBitBytes)
        text += L"\n" + LanguageText(L"NeedUseOs64");
    return text;
}

void SetAllocFailureNotice(std::function<void(const std::wstring& text)> notice) {
    const std::lock_guard<std::mutex> lock(NoticeMutex());
    Notice() = std::move(notice);
}
