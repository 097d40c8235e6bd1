#include "app/club/CalendarDate.h"

namespace krd
{

namespace
{
constexpr juce::int64 secondsPerDay = 86400;

// The system's own calendar is asked only up to here: the Windows one knows no later time.
constexpr juce::int64 lastSystemSecond = 32'503'679'999;  // 31/12/2999 23:59:59 UTC

// Days since 01/01/1970 from a time, rounded down, without overflowing at either end of the range.
juce::int64 dayNumber (juce::int64 unixSeconds, int utcOffsetSeconds)
{
    auto days = unixSeconds / secondsPerDay;
    auto secondOfDay = unixSeconds % secondsPerDay;

    if (secondOfDay < 0)
    {
        secondOfDay += secondsPerDay;
        --days;
    }

    secondOfDay += utcOffsetSeconds;
    days += secondOfDay / secondsPerDay;

    if (secondOfDay % secondsPerDay < 0)
        --days;

    return days;
}

juce::String twoDigits (juce::int64 value)
{
    return juce::String (value).paddedLeft ('0', 2);
}
} // namespace

juce::String calendarDate (juce::int64 unixSeconds, int utcOffsetSeconds)
{
    // The proleptic Gregorian calendar counted in 400-year eras of 146097 days, each starting on 1 March.
    const auto days = dayNumber (unixSeconds, utcOffsetSeconds) + 719'468;
    const auto era = (days >= 0 ? days : days - 146'096) / 146'097;
    const auto dayOfEra = days - era * 146'097;
    const auto yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const auto dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const auto monthFromMarch = (5 * dayOfYear + 2) / 153;
    const auto day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const auto month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const auto year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    return twoDigits (day) + "/" + twoDigits (month) + "/" + juce::String (year).paddedLeft ('0', 4);
}

juce::String localCalendarDate (juce::int64 unixSeconds)
{
    const auto reachable = juce::jlimit<juce::int64> (0, lastSystemSecond, unixSeconds);
    const juce::Time reference (reachable * 1000);

    if (reachable == unixSeconds)
        return reference.formatted ("%d/%m/%Y");

    // Beyond the system's calendar the zone keeps the offset it has at the last time it knows.
    return calendarDate (unixSeconds, reference.getUTCOffsetSeconds());
}

} // namespace krd
