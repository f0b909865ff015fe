#include "demo/demo_random.h"

uint32_t DemoRandom::Next() {
    // Knuth's MMIX multiplier and increment.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<uint32_t>(state_ >> 32);
}

int DemoRandom::Below(int count) { return static_cast<int>(Next() % static_cast<uint32_t>(count)); }

int DemoRandom::Between(int low, int high) { return low + Below(high - low + 1); }

bool DemoRandom::Percent(int chance) { return Below(100) < chance; }

double DemoRandom::Fraction() { return Between(1, 999) / 1000.0; }

double DemoRandom::Amount(int low, int high) {
    const int whole = Between(low, high);
    return whole + Fraction();
}

std::string DemoRandom::Hex(int digits, bool upperCase) {
    const char* alphabet = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    for (int i = 0; i < digits; ++i) text += alphabet[Below(16)];
    return text;
}

std::string DemoRandom::Uuid() {
    // One group after the other: the operands of + have no fixed order.
    std::string text = Hex(8, true);
    for (int digits : {4, 4, 4, 12}) text += "-" + Hex(digits, true);
    return text;
}
