/*
 * Adds a shared offset, initially zero, to the system reading; being atomic, it can be advanced
 * while other threads read.
 */
#include "platform/MonotonicClock.h"

#include <atomic>

namespace krd
{

namespace
{
std::atomic<juce::uint64> movedForward { 0 };
} // namespace

juce::uint64 monotonicMilliseconds()
{
    return systemMonotonicMilliseconds() + movedForward.load();
}

void advanceMonotonicClock (juce::uint64 milliseconds)
{
    movedForward += milliseconds;
}

} // namespace krd
