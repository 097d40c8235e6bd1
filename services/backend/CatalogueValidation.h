#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// Checks a "/library" reply: an object whose "products" is an array of objects with unique,
// lower-case slugs and, where given, a text "current_version".
juce::Result validateCatalogue (const juce::var& reply);

} // namespace krd
