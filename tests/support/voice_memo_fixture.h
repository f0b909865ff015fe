// Stores of the voice memo app built from the schema texts: the current
// CloudRecordings.db ("CloudRecordings.sql") and the older Recordings.db
// ("Recordings.sql"), with recordings waiting in "Recently Deleted" and
// recordings deleted with their bytes left in the file's free space.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app_database.h"

struct FixtureRecording {
    std::string title;     // ZENCRYPTEDTITLE; empty: NULL (the older store has none)
    std::string label;     // ZCUSTOMLABEL; empty: NULL
    // Seconds since 2001; a fraction keeps it a stored double.
    double date = 700000000.25;
    double duration = 12.5;
    std::string path;      // ZPATH as the store keeps it
    std::string uniqueId;  // empty: a GUID of the fixture's own
    std::optional<double> evictionDate;  // set: waiting in "Recently Deleted"
};

class VoiceMemoStoreFixture {
public:
    enum class Kind { kCloud, kLegacy };

    VoiceMemoStoreFixture(const std::string& path, Kind kind = Kind::kCloud);

    // Returns the recording's Z_PK.
    int64_t Add(const FixtureRecording& recording);
    // Recordings that keep the deleted ones off the table's last page.
    void AddFiller(int count);
    void Delete(int64_t rowId);
    void Close() { db_.Close(); }

private:
    AppDatabase db_;
    Kind kind_;
    int added_ = 0;
};
