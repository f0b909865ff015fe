// The one source of variety in the demo backup: a fixed-seed linear
// congruential generator, so every run writes the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Calls that draw numbers are kept in separate statements (or braced lists,
// which run left to right): the operands of + have no fixed order.
class DemoRandom {
public:
    explicit DemoRandom(uint64_t seed) : state_(seed) {}

    // The high 32 bits of the next state; the low bits of an LCG cycle quickly.
    uint32_t Next();
    // 0 .. count-1; count must be positive.
    int Below(int count);
    // low .. high, both included.
    int Between(int low, int high);
    bool Percent(int chance);
    // A fraction in (0, 1) with three decimals, never 0: keeps a REAL a REAL
    // on disk (SQLite stores an integral REAL as an integer).
    double Fraction();
    // low .. high plus such a fraction.
    double Amount(int low, int high);
    // Upper-case 8-4-4-4-12 form, as iOS writes its GUIDs.
    std::string Uuid();
    std::string Hex(int digits, bool upperCase = false);

private:
    uint64_t state_;
};

// One entry of a fixed array, chosen at random.
template <typename T, size_t N>
const T& Pick(DemoRandom& random, const T (&entries)[N]) {
    return entries[random.Below(static_cast<int>(N))];
}
