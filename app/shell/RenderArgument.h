#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// Whether a first command-line parameter selects the headless render mode.
bool isRenderArgument (const juce::String& firstParameter);

// Render runs may run beside any instance, interactive or not.
bool isExemptFromSingleInstance (const juce::String& firstParameter);

} // namespace krd
