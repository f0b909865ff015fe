/*
 * Builds the two facts that identify a run: a random identifier below 1,000,000, and a
 * "<major>.<minor>.<64|32>" description of the kernel. Each is computed once, on first use, into a
 * function-local static, whose start-up C++ makes thread-safe. The pure helpers DrawRunIdentifier,
 * OsDescriptionFrom and IsOsDescription32Bit take their inputs as arguments, so they can be
 * checked alone.
 */
#include "runtime/run_identity.h"

#include <sys/utsname.h>

#include <chrono>
#include <random>

namespace {

// The leading decimal number of `text` from `pos`, which is moved past it and
// a following '.'; 0 when there is none.
unsigned TakeNumber(const std::string& text, size_t& pos) {
    unsigned value = 0;
    // The digit loop stops once the value reaches 100000, which keeps an endless run of digits
    // from overflowing.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && value < 100000) {
        value = value * 10 + static_cast<unsigned>(text[pos] - '0');
        ++pos;
    }
    // Moving past the dot lets a second call read the next field: on "6.1.0-18-amd64" the calls
    // return 6 and then 1.
    if (pos < text.size() && text[pos] == '.') ++pos;
    return value;
}

bool IsSixtyFourBitMachine(const std::string& machine) {
    // x86_64, aarch64, ppc64(le), riscv64, mips64, loongarch64, sparc64; s390x is the odd one.
    return machine.find("64") != std::string::npos || machine == "s390x";
}

}  // namespace

unsigned DrawRunIdentifier(uint64_t seed) {
    // Both 32-bit halves of the seed go into the seed sequence, so seeds that differ only in their
    // high bits still give different draws.
    std::seed_seq sequence{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    std::mt19937 generator(sequence);
    return std::uniform_int_distribution<unsigned>(0, 999999)(generator);
}

const std::string& RunIdentifier() {
    // The seed is the system clock's tick count at the first call, in that clock's own units.
    static const std::string identifier = std::to_string(DrawRunIdentifier(static_cast<uint64_t>(
        std::chrono::system_clock::now().time_since_epoch().count())));
    return identifier;
}

std::string OsDescriptionFrom(const std::string& release, const std::string& machine) {
    size_t pos = 0;
    const unsigned major = TakeNumber(release, pos);
    const unsigned minor = TakeNumber(release, pos);
    // Release "6.1.0-18-amd64" with machine "x86_64" gives "6.1.64", while machine "armv7l" gives
    // "6.1.32".
    return std::to_string(major) + "." + std::to_string(minor) + "." +
           (IsSixtyFourBitMachine(machine) ? "64" : "32");
}

const std::string& OsDescription() {
    static const std::string description = [] {
        struct utsname names;
        // When uname fails the release is empty, giving "0.0.", and the build's own pointer size
        // chooses between 64 and 32.
        if (uname(&names) != 0) return OsDescriptionFrom("", sizeof(void*) == 8 ? "x86_64" : "i686");
        return OsDescriptionFrom(names.release, names.machine);
    }();
    return description;
}

bool IsOsDescription32Bit(const std::string& description) {
    // Only the ".32" suffix counts, so "6.32.64" is not taken as 32-bit.
    return description.size() >= 3 && description.compare(description.size() - 3, 3, ".32") == 0;
}
