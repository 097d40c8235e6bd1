#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// The fixed file version of a PE32 or PE32+ image, read from its VS_VERSION_INFO resource and
// written as "major.minor.build.revision"; empty when the file has none or cannot be read. Plain
// parsing of a file, for platforms whose loader cannot read Windows images.
juce::String readPeFileVersion (const juce::File& file);

} // namespace krd
