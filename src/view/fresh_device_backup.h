// Whether the connected device's last backup is recent enough to analyse as
// it is, instead of making a new one first.
#pragma once

#include <chrono>
#include <string>

// True when "Manifest.db" (else "Manifest.mbdb") of `folder` was written less
// than a day before `now` and at most 60 whole minutes (hours * 60 + minutes)
// before it. False when neither manifest exists.
bool IsFreshDeviceBackup(const std::string& folder,
                         std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
