// The size text of a backup row: "1023 B", "2 K", "5 G".
#pragma once

#include <cstdint>
#include <string>

// Divides by 1024, rounding up, while the value is at least 1024 and at most
// three times; the unit names the number of divisions (B, K, M, G).
std::string SizeText(uint64_t bytes);
