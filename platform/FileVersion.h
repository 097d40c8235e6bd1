#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// The file version of a Windows executable or module, from its version resource, written as
// "major.minor.build.revision"; empty when the file has none or cannot be read.
juce::String readFileVersion (const juce::File& file);

} // namespace krd
