#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// What the settings panel says about the program: its name and version, from the running
// application (with the program's own values when there is none), and the system it runs on.
juce::String applicationName();
juce::String applicationVersion();
juce::String systemName();

} // namespace krd
