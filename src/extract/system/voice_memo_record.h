// One recording of the phone's voice memo app: a row of the recordings
// table (live, waiting in "Recently Deleted", or carved from free space), or
// an audio file of the recordings folder that no store lists.
#pragma once

#include <cstdint>
#include <string>

#include "backup/stored_file.h"
#include "model/base_item.h"

struct DBITEM_NoteVoice : BaseItem {
    DBITEM_NoteVoice() {
        title = &Title;
        subtitle = &FileName;  // searched beside the title
    }

    void ListFields(RecordFieldList& fields) const override;

    int32_t RecordDate = 0;     // the date column's whole seconds since 2001, as stored
    float Duration = 0;         // seconds
    std::wstring Label;         // the label column (a date text on current phones)
    // What the app shows: the title column (plain text whatever its name
    // says), else the label; from the folder alone, the composition's title.
    std::wstring Title;
    std::string Path;           // the path column as stored: a bare file name on current phones
    std::string FileName;       // the audio file's name: the path's last part
    std::string UniqueId;
    int64_t RowId = -1;         // Z_PK; -1 when not read
    // Seconds since 1970 when the recording waits in "Recently Deleted"
    // (the app purges it after that date); 0 otherwise.
    double EvictionDate = 0;
    // Which store listed it: "CloudRecordings.db", "Recordings.db", or the
    // recordings folder for a file no store lists.
    std::string Source;
    // The audio in the backup: where it is stored (an encrypted backup's
    // file stays encrypted until it is exported or opened) and its size.
    std::string AudioPath;
    int64_t AudioSize = 0;
    StoredFile Audio;

    bool RecentlyDeleted() const { return EvictionDate != 0; }
};

// "m:ss", or "h:mm:ss" from an hour on; a count that is no sane duration
// (negative, not a number, beyond a year) gives an empty text.
std::wstring RecordingDurationText(double seconds);
