#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// "m:ss" below an hour, else "h:mm:ss", capped at 24 hours; empty for no positive duration.
juce::String formatDuration (double seconds);

} // namespace krd
