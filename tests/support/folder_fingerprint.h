// What a folder tree holds: every file's relative path with its size and
// SHA-1. Two equal fingerprints mean nothing was written, created or removed.
#pragma once

#include <map>
#include <string>

using FolderFingerprint = std::map<std::string, std::string>;  // relative path -> "size:sha1"

FolderFingerprint FingerprintFolder(const std::string& folder);
