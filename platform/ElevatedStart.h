#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** Starts `program` with elevation, without arguments, and does not wait for it. False when it
    could not be started, also when the user declined the elevation prompt.
*/
bool startElevated (const juce::File& program);

} // namespace krd
