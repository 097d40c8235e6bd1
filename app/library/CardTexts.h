#pragma once

#include "app/library/ProductFacts.h"

#include <juce_graphics/juce_graphics.h>

namespace krd
{

// What a library card writes about a product, in Spanish or English.
juce::String cardBadge (const ProductRecord& record, const ProductFacts& facts, bool spanish);
juce::String cardInstalledLine (const ProductRecord& record, const ProductFacts& facts, bool spanish);
juce::String cardAccountLine (const ProductRecord& record, const ProductFacts& facts, bool signedIn, bool spanish);
juce::String cardStatusText (InstallStatus status, bool spanish);
juce::Colour cardStatusColour (InstallStatus status);

// Red for an update, green when up to date, otherwise the given colour.
juce::Colour installStatusColour (InstallStatus status, juce::Colour otherwise);

} // namespace krd
