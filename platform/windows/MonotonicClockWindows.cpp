/*
 * Milliseconds since Windows started, in 64 bits, so no wrap after 49.7 days.
 */
#include "platform/MonotonicClock.h"

#include <windows.h>

namespace krd
{

juce::uint64 systemMonotonicMilliseconds()
{
    return (juce::uint64) GetTickCount64();
}

} // namespace krd
