// File operations of the exports. Failures are reported by the return value
// only: a file that cannot be written is skipped and the export goes on.
// An existing file is removed before it is written again, so a link left in
// the export folder is replaced and never written through.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Creates the folder and the folders above it; true when it exists afterwards.
bool MakeExportFolder(const std::string& folder);

// Writes `bytes` to `path`, replacing a file that is there.
bool WriteExportFile(const std::string& path, std::string_view bytes);
// The same for a file made of several parts, written one after the other.
bool WriteExportFile(const std::string& path, std::initializer_list<std::string_view> parts);

// Copies the regular file `source` to `target`, replacing what is there.
bool CopyExportFile(const std::string& source, const std::string& target);

// Copies only when nothing is at `target` yet; true when `target` exists afterwards.
bool CopyExportFileOnce(const std::string& source, const std::string& target);
