#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// The calendar date (day/month/year, as "%d/%m/%Y" writes it) of a Unix time, shifted by a
// zone's offset from UTC. Every value of a 64-bit count has one; years past 9999 get more digits.
juce::String calendarDate (juce::int64 unixSeconds, int utcOffsetSeconds);

// The date of a Unix time in the local time zone.
juce::String localCalendarDate (juce::int64 unixSeconds);

} // namespace krd
