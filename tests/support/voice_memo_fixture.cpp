#include "voice_memo_fixture.h"

#include <stdexcept>
#include <vector>

#include "fixture_guid.h"

namespace {

FixtureValue TextOrNull(const std::string& text) { return text.empty() ? FixtureValue(nullptr) : FixtureValue(text); }

}  // namespace

VoiceMemoStoreFixture::VoiceMemoStoreFixture(const std::string& path, Kind kind)
    : db_(path, kind == Kind::kCloud ? "CloudRecordings.sql" : "Recordings.sql"), kind_(kind) {
    // Entity numbers are placed: the schema texts do not give them.
    if (kind_ == Kind::kCloud)
        db_.Exec("INSERT INTO Z_PRIMARYKEY (Z_ENT, Z_NAME, Z_SUPER, Z_MAX) VALUES (1, 'CloudRecording', 0, 0), "
                 "(2, 'Folder', 0, 0);");
}

int64_t VoiceMemoStoreFixture::Add(const FixtureRecording& recording) {
    const int number = added_++;
    const std::string uniqueId = recording.uniqueId.empty() ? FixtureGuid('V', number) : recording.uniqueId;
    if (kind_ == Kind::kLegacy)
        return db_.Insert("ZRECORDING",
                          {"Z_ENT", "Z_OPT", "ZLABELPRESET", "ZPENDINGRESTORE", "ZRECORDINGID", "ZSYNCED", "ZDATE",
                           "ZDURATION", "ZCUSTOMLABEL", "ZPATH", "ZUNIQUEID"},
                          {int64_t{1}, int64_t{2}, int64_t{0}, int64_t{0}, int64_t{100 + number}, int64_t{1},
                           recording.date, recording.duration, TextOrNull(recording.label), TextOrNull(recording.path),
                           uniqueId});
    return db_.Insert("ZCLOUDRECORDING",
                      {"Z_ENT", "Z_OPT", "ZFLAGS", "ZSHAREDFLAGS", "ZDATE", "ZDURATION", "ZEVICTIONDATE",
                       "ZLOCALDURATION", "ZCUSTOMLABEL", "ZCUSTOMLABELFORSORTING", "ZENCRYPTEDTITLE", "ZPATH",
                       "ZUNIQUEID"},
                      {int64_t{1}, int64_t{3}, int64_t{0}, int64_t{0}, recording.date, recording.duration,
                       recording.evictionDate ? FixtureValue(*recording.evictionDate) : FixtureValue(nullptr),
                       recording.duration, TextOrNull(recording.label), TextOrNull(recording.label),
                       TextOrNull(recording.title), TextOrNull(recording.path), uniqueId});
}

void VoiceMemoStoreFixture::AddFiller(int count) {
    db_.Exec("BEGIN;");
    for (int i = 0; i < count; ++i) {
        FixtureRecording filler;
        filler.title = "Filler " + std::to_string(added_);
        filler.label = "2023-11-14 filler";
        filler.path = "20231114 090000-F" + std::to_string(1000000 + added_) + ".m4a";
        filler.date = 721640000.5 + added_;
        Add(filler);
    }
    db_.Exec("COMMIT;");
}

void VoiceMemoStoreFixture::Delete(int64_t rowId) {
    const char* table = kind_ == Kind::kCloud ? "ZCLOUDRECORDING" : "ZRECORDING";
    if (db_.Delete(table, "Z_PK = " + std::to_string(rowId)) != 1)
        throw std::runtime_error("no recording " + std::to_string(rowId));
}
