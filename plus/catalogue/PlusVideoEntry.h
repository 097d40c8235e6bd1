#pragma once

#include "plus/catalogue/PlusVideo.h"

#include <juce_graphics/juce_graphics.h>

namespace krd
{

// One video of the Club PLUS list with its thumbnail once fetched.
struct PlusVideoEntry
{
    PlusVideo video;
    juce::Image thumbnail; // null until fetched and after eviction
};

} // namespace krd
