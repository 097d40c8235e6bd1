#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// Milliseconds on the system's monotonic clock (from an arbitrary start, never going back, unmoved by
// changes of the wall clock): for measuring ages, not for dates.
juce::uint64 monotonicMilliseconds();

// Moves every later reading forward by this much. The seam through which tests let time pass
// without waiting for it; the program itself never calls it.
void advanceMonotonicClock (juce::uint64 milliseconds);

// The platform's own reading, which monotonicMilliseconds() adds the moves to.
juce::uint64 systemMonotonicMilliseconds();

} // namespace krd
