#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// The current user's VST3 folder, LOCALAPPDATA\Programs\Common\VST3; a default File when
// LOCALAPPDATA is unset or not absolute, since a relative value would resolve against wherever
// the program happens to run.
juce::File userVst3Folder();

} // namespace krd
