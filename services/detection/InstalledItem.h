#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// One installation of a product found on this computer.
struct InstalledItem
{
    juce::String format;    // "VST3" or "APP"; effects-bundle members carry their name in front
    juce::String version;   // as found, possibly empty
    juce::File path;        // the bundle folder (or file) or the executable
};

} // namespace krd
