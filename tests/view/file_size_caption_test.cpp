#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "view/file_size_caption.h"

namespace {

struct CaptionCase {
    uint64_t bytes;
    const wchar_t* caption;
};

TEST(FileSizeCaption, UnitsStepBy1024FromBytesToMegabytes) {
    constexpr uint64_t kKiB = 1024, kMiB = kKiB * 1024;
    const CaptionCase cases[] = {
        {0, L"a.jpg(0 B)"},
        {1023, L"a.jpg(1023 B)"},
        {kKiB, L"a.jpg(1.00 KB)"},
        {1536, L"a.jpg(1.50 KB)"},
        {kMiB - 1, L"a.jpg(1024.00 KB)"},  // "%.2f" rounds up into the next unit's size
        {kMiB, L"a.jpg(1.00 MB)"},
        {5 * kMiB + kMiB / 4, L"a.jpg(5.25 MB)"},
        {3 * kMiB * kKiB, L"a.jpg(3072.00 MB)"},  // no unit beyond MB
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FileSizeCaption(L"a.jpg", c.bytes), c.caption);
    }
    EXPECT_EQ(FileSizeCaption(L"a.jpg", 2 * kMiB) + PictureSizeSuffix(4032, 3024), L"a.jpg(2.00 MB) 4032x3024");
}

TEST(FileSizeCaption, NameForOpeningIsCutBeforeTheLastParenthesis) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"IMG_1.JPG(2.00 MB)", L"IMG_1.JPG"},
        {L"IMG (1).JPG(12 B)", L"IMG (1).JPG"},
        {L"(3 B)", L""},
        {L"notes.txt", L"notes.txt"},
        {L"", L""},
    };
    for (const auto& [shown, name] : cases) {
        SCOPED_TRACE(std::wstring(shown));
        EXPECT_EQ(FileNameForOpening(shown), name);
    }
}

}  // namespace
