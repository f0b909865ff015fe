// How a category's records leave the program: the writers an export runs.
#pragma once

#include <cstdint>

enum class ExportKind : uint8_t {
    kNone,       // nothing to export
    kTable,      // a CSV file and an HTML page of rows
    kChatPages,  // the browsable chat set
    kFiles,      // the records' own files, copied
};
