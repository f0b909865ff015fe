#include "extract/system/voice_memo_record.h"

#include <cmath>
#include <cstdio>

#include "platform/text_codec.h"

void DBITEM_NoteVoice::ListFields(RecordFieldList& fields) const {
    fields.push_back({"RecordDate", int64_t{RecordDate}});
    fields.push_back({"Duration", double{Duration}});
    fields.push_back({"Label", platform::WideToUtf8(Label)});
    fields.push_back({"Title", platform::WideToUtf8(Title)});
    fields.push_back({"Path", std::string_view(Path)});
    fields.push_back({"FileName", std::string_view(FileName)});
    fields.push_back({"UniqueId", std::string_view(UniqueId)});
    fields.push_back({"RowId", RowId});
    fields.push_back({"EvictionDate", EvictionDate});
    fields.push_back({"RecentlyDeleted", int64_t{RecentlyDeleted() ? 1 : 0}});
    fields.push_back({"Source", std::string_view(Source)});
    // The stored file by its manifest id: where it lies depends on the folder
    // the backup was copied to, its id does not.
    fields.push_back({"AudioFileId", std::string_view(Audio.fileId)});
    fields.push_back({"AudioSize", AudioSize});
}

std::wstring RecordingDurationText(double seconds) {
    constexpr double kYear = 366.0 * 24 * 3600;
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kYear) return std::wstring();
    const long long total = static_cast<long long>(seconds);
    char text[32];
    if (total < 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total % 3600 / 60, total % 60);
    return platform::Utf8ToWide(text);
}
