// The local time as the run log and the dialogs show it: "2024-03-05 14:07:09"
// (digits only, so narrow text serves everyone).
#pragma once

#include <ctime>
#include <string>

// Empty when the time cannot be converted.
std::string LocalTimeText(std::time_t when);
std::string LocalTimeTextNow();
