#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// One video of the Club PLUS catalogue, as the backend describes it.
struct PlusVideo
{
    juce::String id;                 // 24 lower-case hex digits
    juce::String title;              // 1 to 200 characters
    juce::String description;        // at most 4000 characters
    juce::String preferredCodec;     // as the catalogue gives it
    juce::StringArray categories;    // at most 12, each at most 80 characters
    double durationSeconds = 0.0;    // 0 to 86400; 0 when unknown
    bool thumbnailAvailable = false;
};

} // namespace krd
