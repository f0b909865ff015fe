/*
 * Checks the parts of a run's identity: the system description made of the kernel release and the
 * machine's word size, and the run identifier, a decimal number under a million that is drawn from
 * a seed and then kept for the process.
 */
#include "runtime/run_identity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct OsCase {
    const char* release;
    const char* machine;
    const char* description;
};

// Major and minor are read from the front of the release, with 0 for what is missing; the word
// size is 32 for i686 and armv7l and 64 for the other machines listed.
TEST(OsDescription, KernelMajorMinorAndWordSize) {
    const OsCase cases[] = {
        {"6.1.0-18-amd64", "x86_64", "6.1.64"},
        {"5.15.0-91-generic", "aarch64", "5.15.64"},
        {"4.19.0-26-686-pae", "i686", "4.19.32"},
        {"6.6.7", "armv7l", "6.6.32"},
        {"5.10.0", "s390x", "5.10.64"},
        {"6", "x86_64", "6.0.64"},      // no minor number
        {"", "riscv64", "0.0.64"},      // nothing readable
    };
    for (const OsCase& each : cases)
        EXPECT_EQ(OsDescriptionFrom(each.release, each.machine), each.description) << each.release;
}

TEST(OsDescription, OnlyTheWordSizeMarksA32BitSystem) {
    EXPECT_TRUE(IsOsDescription32Bit("4.19.32"));
    EXPECT_FALSE(IsOsDescription32Bit("6.1.64"));
    EXPECT_FALSE(IsOsDescription32Bit("5.32.64"));  // a minor version 32 is no 32-bit system
    EXPECT_FALSE(IsOsDescription32Bit("32"));
}

TEST(RunIdentifier, SameSeedSameNumberAlwaysBelowAMillion) {
    for (uint64_t seed : {uint64_t{0}, uint64_t{1}, uint64_t{1700000000}, ~uint64_t{0}}) {
        EXPECT_EQ(DrawRunIdentifier(seed), DrawRunIdentifier(seed));
        EXPECT_LT(DrawRunIdentifier(seed), 1000000u);
    }
    // Only this pair of neighbouring seeds is checked to differ; it is no claim for all seeds.
    EXPECT_NE(DrawRunIdentifier(1700000000), DrawRunIdentifier(1700000001));

    const std::string& identifier = RunIdentifier();
    EXPECT_EQ(identifier, std::to_string(std::stoul(identifier)));  // plain decimal
    EXPECT_LT(std::stoul(identifier), 1000000u);
    // Every call returns the same object, so the identifier stays fixed for the whole process.
    EXPECT_EQ(&identifier, &RunIdentifier());
}

}  // namespace
