#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// Milliseconds on the system's monotonic clock (from an arbitrary start, never going back, unmoved by
// changes of the wall clock): for measuring ages, not for dates.
juce::uint64 monotonicMilliseconds();

} // namespace krd
