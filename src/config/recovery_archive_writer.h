// Builds the bytes of "Recovery.dat" from named entries: a ZIP archive made in
// memory, then scrambled. Used by the packing tool at build time and by tests
// that need archives of their own.
#pragma once

#include <string>
#include <utility>
#include <vector>

using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;  // (name, bytes)

// The plain ZIP bytes; empty when minizip fails.
std::string BuildZipArchive(const ArchiveEntries& entries);

// The scrambled archive, as "Recovery.dat" holds it; empty on failure.
std::string BuildRecoveryFile(const ArchiveEntries& entries);
