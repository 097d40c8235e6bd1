#include "platform/MonotonicClock.h"

#include <windows.h>

namespace krd
{

juce::uint64 monotonicMilliseconds()
{
    return (juce::uint64) GetTickCount64();
}

} // namespace krd
