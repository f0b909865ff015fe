// Recordings.db of the voice memo app with the audio files beside it; the
// deleted memo loses its row and its file, as on the phone.
#include <cstdio>
#include <string>
#include <vector>

#include "demo/demo_apps.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"

namespace {

// The start of an MPEG-4 audio file: an ftyp box of brand "M4A ", then noise.
std::string M4aBytes(DemoRandom& random, int length) {
    std::string bytes(
        "\x00\x00\x00\x1c"
        "ftypM4A \x00\x00\x00\x00"
        "M4A mp42isom",
        28);
    while (static_cast<int>(bytes.size()) < length) bytes += static_cast<char>(random.Below(256));
    return bytes;
}

struct DemoRecording {
    const char* fileName;  // Media/Recordings/<fileName>
    const char* label;
    double duration;
    bool deleted;  // row and audio file removed
};

const DemoRecording kRecordings[] = {
    {"20170315 093012.m4a", "项目会议记录", 1834.5, false},
    {"20170622 201544.m4a", "Guitar idea", 95.25, false},
    {"20171104 110230.m4a", "电话录音", 312.75, true},
};

}  // namespace

void WriteDemoVoiceMemos(BackupBuilder& builder) {
    DemoRandom random(0x7015EE70);
    StoredDatabase db(builder, "MediaDomain", "Media/Recordings/Recordings.db", "Recordings.sql");
    std::vector<int64_t> deleted;
    for (const DemoRecording& recording : kRecordings) {
        const std::string name = recording.fileName;
        // The name is the local (UTC+8) time the recording started: yyyyMMdd HHmmss.
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        std::sscanf(name.c_str(), "%4d%2d%2d %2d%2d%2d", &year, &month, &day, &hour, &minute,
                    &second);
        const double date =
            static_cast<double>(AppleSeconds(year, month, day, hour, minute, second) - 8 * 3600) +
            0.5;
        const int64_t id = db.Put("ZRECORDING", {{"Z_ENT", 1},
                                                 {"Z_OPT", 2},
                                                 {"ZLABELPRESET", 0},
                                                 {"ZPENDINGRESTORE", 0},
                                                 {"ZRECORDINGID", random.Between(100, 999)},
                                                 {"ZSYNCED", 1},
                                                 {"ZDATE", date},
                                                 {"ZDURATION", recording.duration},
                                                 {"ZCUSTOMLABEL", recording.label},
                                                 {"ZPATH", "/var/mobile/Media/Recordings/" + name},
                                                 {"ZUNIQUEID", random.Uuid()}});
        if (recording.deleted)
            deleted.push_back(id);
        else
            builder.AddFile("MediaDomain", "Media/Recordings/" + name, M4aBytes(random, 96),
                            kStoredFileTime);
    }
    db.Delete("ZRECORDING", RowIdsIn("Z_PK", deleted));
    db.Finish();
}
