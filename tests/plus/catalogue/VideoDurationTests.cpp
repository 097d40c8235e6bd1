/*
 * Checks the text formatDuration gives for a length in seconds, from values that have no sensible
 * length up to more than a day, with one table row for each case.
 */
#include "plus/catalogue/VideoDuration.h"

#include <gtest/gtest.h>

#include <limits>

namespace krd::test
{
namespace
{

struct DurationCase
{
    const char* label;
    double seconds;
    const char* expected;
};

class VideoDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P (VideoDuration, WritesMinutesBelowAnHourAndHoursFromThere)
{
    EXPECT_EQ (formatDuration (GetParam().seconds), GetParam().expected);
}

// Fractions are dropped, not rounded: 65.9 gives 1:05. Zero gives no text, yet 0.4 gives 0:00.
// From 3600 on the minutes are padded too, so 3725 is 1:02:05. Anything past 86400 shows as
// 24:00:00.
INSTANTIATE_TEST_SUITE_P (Durations, VideoDuration, ::testing::Values (
    DurationCase { "notANumber",       std::numeric_limits<double>::quiet_NaN(), "" },
    DurationCase { "infinite",         std::numeric_limits<double>::infinity(), "" },
    DurationCase { "negative",         -5.0, "" },
    DurationCase { "zero",             0.0, "" },
    DurationCase { "belowOneSecond",   0.4, "0:00" },
    DurationCase { "truncated",        65.9, "1:05" },
    DurationCase { "lastBelowAnHour",  3599.0, "59:59" },
    DurationCase { "oneHour",          3600.0, "1:00:00" },
    DurationCase { "paddedMinutes",    3725.0, "1:02:05" },
    DurationCase { "aDay",             86400.0, "24:00:00" },
    DurationCase { "pastADay",         100000.0, "24:00:00" }),
    [] (const auto& info) { return std::string (info.param.label); });

} // namespace
} // namespace krd::test
