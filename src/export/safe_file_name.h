// Names that come from records (device names, account names, conversation
// titles, attachment names) become single folder or file names inside the
// export folder and nothing else: no separators, no "..", no control
// characters, never empty, short enough for any file system.
#pragma once

#include <string>
#include <string_view>

// `name` with / \ " < > ? | * : ' blank # % and control characters removed,
// every ".." removed, leading and trailing dots dropped, cut to at most 150
// UTF-8 bytes (keeping a short extension); `fallback` when nothing is left.
// Returned as UTF-8.
std::string SafeFileName(std::wstring_view name, std::string_view fallback);

// The same, keeping blanks and apostrophes, for names people read as they
// stand: the device's name ("Emma's iPhone") and our own language texts
// (category names, the "CSV"/"HTML" folder words).
std::string SafeReadableFileName(std::wstring_view name, std::string_view fallback);
