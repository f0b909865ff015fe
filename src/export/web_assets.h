// The style sheets, script and pictures of the chat pages ship packed in
// "skin/html/assets.7z" in the application folder and are unpacked beside
// every chat export by the 7-Zip command-line program.
#pragma once

#include <string>

// <application folder>/skin/html/assets.7z
std::string WebAssetsArchive(const std::string& appFolder);

// The archiver: "7z" in the application folder, else "7z", "7zz" or "7za"
// on PATH; empty when there is none.
std::string FindArchiver(const std::string& appFolder);

// Runs `<archiver> x <archive> -aoa -o<assetsFolder>` (an argument vector,
// no shell) and waits for it. False without an archiver or an archive, or
// when the archiver fails; the caller then writes no HTML set.
bool UnpackWebAssets(const std::string& appFolder, const std::string& assetsFolder);
