// The files of one language, for code c ("CN", "EN"): the archive entry
// "Lang/<c>.txt" inside "Recovery.dat" must exist; the texts come from
// "<c>.txt" in the application folder and the optional "<c>_ext.txt" beside
// it, whose entries come later and so override the main file's.
#pragma once

#include <string>
#include <vector>

#include "config/keyed_lines.h"
#include "config/recovery_archive.h"

// Letters, digits, "_" and "-", at most 16: the code names files, so nothing
// else may reach a path.
bool IsValidLanguageCode(const std::string& code);

std::string LanguageArchiveEntry(const std::string& code);               // "Lang/<code>.txt"
std::string LanguageFilePath(const std::string& appFolder, const std::string& code);
std::string LanguageExtensionPath(const std::string& appFolder, const std::string& code);

// The entries of the main file followed by those of the extension file.
// False (and `entries` empty) when the code is not valid, the archive lacks
// the entry, or the main file is missing or yields no entry.
bool ReadLanguageEntries(const RecoveryArchive& archive, const std::string& code, const std::string& appFolder,
                         std::vector<KeyedLine>& entries);
