#include "model/time_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

// Pins the local time zone for one test; the old one comes back afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

TEST(TimeText, TheThreeStoredForms) {
    TimeZone utc("UTC");
    struct Case {
        const char* name;
        int64_t value;
        const char* expected;
    } const cases[] = {
        {"zero counts from 2001", 0, "2001-01-01 00:00:00 "},
        {"nanoseconds since 2001", 600000000000000000, "2020-01-06 10:40:00 "},
        {"unix seconds", 1514808000, "2018-01-01 12:00:00 "},
        {"first unix second of 1993", 725846400, "1993-01-01 00:00:00 "},
        {"last unix second of 1992 reads as 2001-based", 725846399, "2024-01-01 23:59:59 "},
        {"below 2^32 is never nanoseconds", 4294967295, "2106-02-07 06:28:15 "},
        {"negative, 2001-based", -1, "2000-12-31 23:59:59 "},
        {"largest value, as nanoseconds", std::numeric_limits<int64_t>::max(), "2293-04-11 23:47:16 "},
        {"smallest value fits no calendar", std::numeric_limits<int64_t>::min(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TimeText(c.value), c.expected) << c.name;
}

TEST(TimeText, DateOnlyForm) {
    TimeZone utc("UTC");
    EXPECT_EQ(TimeText(0, kTimeTextDate), "2001-01-01");
    EXPECT_EQ(TimeText(1514808000, kTimeTextDate), "2018-01-01");
    EXPECT_EQ(TimeText(std::numeric_limits<int64_t>::min(), kTimeTextDate), "");
}

TEST(TimeText, ShowsLocalTime) {
    TimeZone plusEight("UTC-8");  // POSIX sign: eight hours east of UTC
    EXPECT_EQ(TimeText(0), "2001-01-01 08:00:00 ");
    EXPECT_EQ(TimeText(1514808000), "2018-01-01 20:00:00 ");
}

// Values around the places where the conversions overflow: the text is either
// empty or a well-formed date, never a crash.
TEST(TimeText, ExtremeValuesGiveEmptyOrWellFormedText) {
    TimeZone utc("UTC");
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    const int64_t values[] = {min, min + 1, -978307200, -978307201, -(int64_t{1} << 40), int64_t{1} << 32,
                              int64_t{67767976233316800}, int64_t{67768036191676800}, max - 1, max / 2};
    for (int64_t value : values) {
        const std::string text = TimeText(value);
        if (text.empty()) continue;
        EXPECT_EQ(text.back(), ' ') << value;
        EXPECT_GE(text.size(), 20u) << value;
        EXPECT_EQ(text.substr(text.size() - 10, 1) + text[text.size() - 7] + text[text.size() - 4], " ::")
            << value;
    }
}

}  // namespace
