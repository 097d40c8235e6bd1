/*
 * Formats seconds as clock text, dropping fractions: 75.9 gives "1:15" and 3661 gives "1:01:01".
 */
#include "plus/catalogue/VideoDuration.h"

#include <cmath>

namespace krd
{

namespace
{
    constexpr double longestDuration = 86400.0;

    juce::String twoDigits (int value)
    {
        return juce::String (value).paddedLeft ('0', 2);
    }
}

juce::String formatDuration (double seconds)
{
    if (! std::isfinite (seconds) || seconds <= 0.0)
        return {};

    // Capped before the cast, as a huge double would not fit an int. A duration of 0.5 passes the
    // test above and gives "0:00".
    const auto s = (int) std::min (seconds, longestDuration);

    if (s < 3600)
        return juce::String (s / 60) + ":" + twoDigits (s % 60);

    return juce::String (s / 3600) + ":" + twoDigits ((s / 60) % 60) + ":" + twoDigits (s % 60);
}

} // namespace krd
