#include "backup/size_text.h"

#include <cstdio>

std::string SizeText(uint64_t bytes) {
    static const char* const kUnits[] = {"B", "K", "M", "G"};
    uint64_t value = bytes;
    int divisions = 0;
    while (value >= 1024 && divisions < 3) {
        value = value / 1024 + (value % 1024 != 0 ? 1 : 0);
        ++divisions;
    }
    char text[40];
    std::snprintf(text, sizeof text, "%llu %s", static_cast<unsigned long long>(value), kUnits[divisions]);
    return text;
}
