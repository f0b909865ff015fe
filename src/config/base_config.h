// "Base.dat": the plain settings file beside the program, ini section
// "Setting". "Brand", "Version" and "language" are required; "FontXml",
// "Owner" and "Detail" may be missing.
#pragma once

#include <functional>
#include <string>

#include "config/settings_table.h"

constexpr const char* kBaseConfigFileName = "Base.dat";

// Runs between the two reads of an empty required value.
using RetryWait = std::function<void()>;
// One second: time for an installer or a scanner to let go of the file.
void WaitBeforeBaseRetry();

// Reads the file in `appFolder` into `settings`. Returns "" when the required
// keys are there, else the first missing one's error: "ReadBaseCfg err 1"
// (Brand), "ReadBaseCfg err 2" (Version) or "ReadBaseCfg err 3" (language).
// An empty required value is read once more after `waitBeforeRetry`;
// optional keys are not waited for.
std::string ReadBaseConfig(const std::string& appFolder, SettingsTable& settings,
                           const RetryWait& waitBeforeRetry = WaitBeforeBaseRetry);
