/*
 * Turns the kernel's monotonic clock, which wall-clock changes do not make jump, into whole
 * milliseconds.
 */
#include "platform/MonotonicClock.h"

#include <time.h>

namespace krd
{

juce::uint64 systemMonotonicMilliseconds()
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC, &now);
    return (juce::uint64) now.tv_sec * 1000u + (juce::uint64) now.tv_nsec / 1000000u;
}

} // namespace krd
