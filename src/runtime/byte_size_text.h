// A byte count as the user reads it: "1023(B)", "1.00(KB)", "1.50(MB)", ...
#pragma once

#include <cstdint>
#include <string>

std::wstring ByteSizeText(uint64_t bytes);
