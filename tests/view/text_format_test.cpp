#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <regex>
#include <string>

#include "platform/text_codec.h"
#include "runtime/byte_size_text.h"
#include "runtime/local_time_text.h"
#include "view/window_title_text.h"

namespace {

struct SizeCase {
    uint64_t bytes;
    const wchar_t* text;
};

TEST(ByteSizeText, UnitsStepBy1024WithTwoDecimals) {
    constexpr uint64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024, kTiB = kGiB * 1024;
    const SizeCase cases[] = {
        {0, L"0(B)"},
        {1023, L"1023(B)"},
        {1024, L"1.00(KB)"},
        {1536, L"1.50(KB)"},
        {kMiB - 1, L"1024.00(KB)"},  // rounds up to the next unit's size, as "%.2f" does
        {kMiB, L"1.00(MB)"},
        {kGiB + kGiB / 4, L"1.25(GB)"},
        {kTiB - 1, L"1024.00(GB)"},
        {kTiB, L"1.00(TB)"},
        {UINT64_MAX, L"16777216.00(TB)"},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ByteSizeText(c.bytes), c.text);
    }
}

TEST(LocalTimeText, HasTheFixedLayout) {
    const std::regex layout(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})");
    EXPECT_TRUE(std::regex_match(LocalTimeTextNow(), layout)) << LocalTimeTextNow();

    std::tm noon{};
    noon.tm_year = 2024 - 1900;
    noon.tm_mon = 2;
    noon.tm_mday = 5;
    noon.tm_hour = 14;
    noon.tm_min = 7;
    noon.tm_sec = 9;
    noon.tm_isdst = -1;
    EXPECT_EQ(LocalTimeText(std::mktime(&noon)), "2024-03-05 14:07:09");
}

struct TitleCase {
    const wchar_t* productName;
    const wchar_t* title;
};

TEST(WindowTitleText, LayoutMarkupsAreRemoved) {
    const TitleCase cases[] = {
        {L"Tarvenix", L"Tarvenix"},
        {L"<font=3><width=320>Tarvenix 苹果数据恢复", L"Tarvenix 苹果数据恢复"},
        {L"<width=300>Tar<font=2>venix", L"Tarvenix"},
        {L"<font=1>A<font=2>B", L"AB"},
        {L"<b>Bold</b>", L"<b>Bold</b>"},
        {L"Tarvenix <font=3", L"Tarvenix <font=3"},  // never closed: left alone
        {L"", L""},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.productName));
        EXPECT_EQ(WithoutTitleMarkups(c.productName), c.title);
    }
}

TEST(WindowTitleText, BackupContextLeavesOutWhatIsUnknown) {
    const struct {
        const wchar_t *device, *date, *category, *text;
    } cases[] = {
        {L"Emma's iPhone", L"2026-05-01 14:03:00", L"Messages", L"Emma's iPhone \u00B7 2026-05-01 14:03:00 \u00B7 Messages"},
        {L"Emma's iPhone", L"", L"Messages", L"Emma's iPhone \u00B7 Messages"},
        {L"", L"2026-05-01 14:03:00", L"", L"2026-05-01 14:03:00"},
        {L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::WideToUtf8(c.text));
        EXPECT_EQ(BackupContextText(c.device, c.date, c.category), c.text);
    }
}

}  // namespace
