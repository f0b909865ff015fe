// The description blob the SQLite manifest keeps with every file (Files.file):
// a keyed-archive binary property list whose first dictionary in "$objects"
// holds the file's times and size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backup/file_list_item.h"

// Fills lastModified, lastStatusChange, birth, size, fileName and time of the
// record. Returns false, filling nothing, when the blob does not decode or
// has no "$objects".
bool DecodeFileDescription(const uint8_t* blob, size_t size, DBITEM_FileList& record);
