#include "extract/system/apple_time.h"

#include "model/time_text.h"

namespace {

constexpr int64_t kLargestSecondCount = 4294967295;
constexpr double kNanosecondsPerSecond = 1000000000.0;

}  // namespace

double NormalizeAppleTime(int64_t stored) {
    double seconds = static_cast<double>(stored);
    if (stored > kLargestSecondCount) seconds /= kNanosecondsPerSecond;
    return seconds + static_cast<double>(kAppleEpochOffset);
}

double CallDateToUnixTime(double stored) { return stored + static_cast<double>(kAppleEpochOffset); }

double ContactDateToUnixTime(int64_t stored) {
    return stored == 0 ? 0.0 : static_cast<double>(stored) + static_cast<double>(kAppleEpochOffset);
}
