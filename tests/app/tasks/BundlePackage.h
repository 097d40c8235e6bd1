#pragma once

#include <juce_core/juce_core.h>

namespace krd::test
{

// A package as the maker ships plug-ins: a ZIP of VST3 bundle folders "<name>.vst3", each with a
// 64-bit Windows module and a moduleinfo.json carrying the version.
bool writeBundleZip (const juce::File& zip, const juce::StringArray& bundleNames, const juce::String& version);

} // namespace krd::test
