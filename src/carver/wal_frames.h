// The frames of a write-ahead log: each holds one version of one database
// page. Older versions keep rows that later frames, or the database itself,
// no longer have; every frame's page is carved whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "carver/carve_deleted_rows.h"

namespace sqlite_wal {

constexpr size_t kHeaderSize = 32;
constexpr size_t kPageSizeOffset = 8;  // 4 bytes
constexpr size_t kFrameHeaderSize = 24;
constexpr uint32_t kMagicLittleEndianChecksums = 0x377f0682;
constexpr uint32_t kMagicBigEndianChecksums = 0x377f0683;

}  // namespace sqlite_wal

// Carves every frame of the WAL image with `profile`, each frame's page
// scanned whole. A row's page is its frame's number (from 1) and its offset
// the offset in the WAL file. kCarveDone, kCarveBadColumnCount, or
// kCarveCannotOpen for an image that is no WAL.
int CarveWalImage(const uint8_t* image, size_t size, const CarveProfile& profile, const CarveRequest& request,
                  const CarvedRowsHandler& takeRows);

// The same for the WAL file at `path`, mapped read-only.
int CarveWalFrames(const std::string& path, const CarveProfile& profile, const CarveRequest& request,
                   const CarvedRowsHandler& takeRows);
