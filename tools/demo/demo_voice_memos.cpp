// CloudRecordings.db of the voice memo app in its app group, as current
// phones keep it, with the audio files beside it: live recordings, one
// waiting in "Recently Deleted" (its row and audio still there), and one
// deleted for good (its row freed, its audio gone), as on the phone.
#include <cstdio>
#include <string>
#include <vector>

#include "demo/demo_apps.h"
#include "demo/demo_random.h"
#include "demo/demo_store.h"

namespace {

constexpr const char* kGroup = "AppDomainGroup-group.com.apple.VoiceMemos.shared";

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

enum class Fate { kLive, kRecentlyDeleted, kDeleted };

struct DemoRecording {
    const char* started;  // local (UTC+8) start: yyyyMMdd HHmmss, the file name's first part
    const char* title;
    double duration;
    Fate fate;
};

const DemoRecording kRecordings[] = {
    {"20230315 093012", "项目会议记录", 1834.5, Fate::kLive},
    {"20230622 201544", "Guitar idea", 95.25, Fate::kLive},
    {"20231020 074510", "Parking level B2, row 14", 8.5, Fate::kRecentlyDeleted},
    {"20231104 110230", "电话录音", 312.75, Fate::kDeleted},
};

}  // namespace

void WriteDemoVoiceMemos(BackupBuilder& builder) {
    DemoRandom random(0x7015EE70);
    StoredDatabase db(builder, kGroup, "Recordings/CloudRecordings.db", "CloudRecordings.sql");
    db.Put("Z_PRIMARYKEY", {{"Z_ENT", 1}, {"Z_NAME", "CloudRecording"}, {"Z_SUPER", 0}, {"Z_MAX", 4}});
    db.Put("Z_PRIMARYKEY", {{"Z_ENT", 2}, {"Z_NAME", "Folder"}, {"Z_SUPER", 0}, {"Z_MAX", 0}});
    std::vector<int64_t> deleted;
    for (const DemoRecording& recording : kRecordings) {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        std::sscanf(recording.started, "%4d%2d%2d %2d%2d%2d", &year, &month, &day, &hour, &minute, &second);
        const double date =
            static_cast<double>(AppleSeconds(year, month, day, hour, minute, second) - 8 * 3600) + 0.5;
        const std::string uuid = random.Uuid();
        // "<start>-<first eight digits of the unique id>.m4a", as the app names them.
        const std::string file = std::string(recording.started) + "-" + uuid.substr(0, 8) + ".m4a";
        char label[32];
        std::snprintf(label, sizeof label, "%04d-%02d-%02dT%02d:%02d:%02dZ", year, month, day, hour, minute, second);
        const Cell eviction = recording.fate == Fate::kRecentlyDeleted ? Cell(date + 30 * 86400.0) : Cell(nullptr);
        const int64_t id = db.Put("ZCLOUDRECORDING", {{"Z_ENT", 1},
                                                      {"Z_OPT", 3},
                                                      {"ZFLAGS", 0},
                                                      {"ZSHAREDFLAGS", 0},
                                                      {"ZDATE", date},
                                                      {"ZDURATION", recording.duration},
                                                      {"ZEVICTIONDATE", eviction},
                                                      {"ZLOCALDURATION", recording.duration},
                                                      {"ZCUSTOMLABEL", label},
                                                      {"ZCUSTOMLABELFORSORTING", label},
                                                      {"ZENCRYPTEDTITLE", recording.title},
                                                      {"ZPATH", file},
                                                      {"ZUNIQUEID", uuid}});
        if (recording.fate == Fate::kDeleted)
            deleted.push_back(id);
        else
            builder.AddFile(kGroup, "Recordings/" + file, M4aBytes(random, 96), kStoredFileTime);
    }
    db.Delete("ZCLOUDRECORDING", RowIdsIn("Z_PK", deleted));
    db.Finish();
}
