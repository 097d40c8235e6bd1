#include "app/club/CalendarDate.h"

#include <gtest/gtest.h>

#include <limits>

namespace krd
{
namespace
{

constexpr auto latest = std::numeric_limits<juce::int64>::max();
constexpr auto earliest = std::numeric_limits<juce::int64>::min();
constexpr int fourteenHours = 14 * 3600;

TEST (CalendarDate, EveryCountHasADayMonthAndYear)
{
    const struct
    {
        juce::int64 unixSeconds;
        int utcOffsetSeconds;
        const char* date;
    } cases[] = {
        { 0, 0, "01/01/1970" },
        { -1, 0, "31/12/1969" },
        { 0, -1, "31/12/1969" },
        { 1'804'248'000, 0, "05/03/2027" },
        { 951'782'400, 0, "29/02/2000" },              // a leap day of a century year
        { 4'107'542'399, 0, "28/02/2100" },            // a century year without one
        { 4'107'542'399, 1, "01/03/2100" },
        { 253'402'300'799, 0, "31/12/9999" },
        { 253'402'300'799, 3600, "01/01/10000" },
        { 253'402'300'800, 0, "01/01/10000" },
        { 253'402'300'800, -3600, "31/12/9999" },
        { latest, 0, "04/12/292277026596" },
        { latest, fourteenHours, "05/12/292277026596" },
        { earliest, -fourteenHours, "26/01/-292277022657" },
        { -62'135'596'800, 0, "01/01/0001" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (calendarDate (c.unixSeconds, c.utcOffsetSeconds), c.date) << c.unixSeconds << " " << c.utcOffsetSeconds;
}

TEST (CalendarDate, LocalDateFollowsTheSystemCalendarWhereItReaches)
{
    // Noon UTC: the same date in every time zone.
    EXPECT_EQ (localCalendarDate (1'804'248'000), "05/03/2027");

    // Past the year 3000, where the Windows calendar ends, midday still falls on its own date.
    EXPECT_EQ (localCalendarDate (32'503'723'200), "01/01/3000");
}

} // namespace
} // namespace krd
