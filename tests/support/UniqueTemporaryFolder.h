#pragma once

#include <juce_core/juce_core.h>

namespace krd::test
{

// A new, empty folder in the temporary folder, under a random name, so that test programs running
// side by side never share one. Its name starts with the prefix.
juce::File makeUniqueTemporaryFolder (const juce::String& prefix);

} // namespace krd::test
