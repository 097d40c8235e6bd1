#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// The products that the program treats in a way of their own.
namespace slugs
{
constexpr const char* flagship = "tolvak-nembra-x-pro";          // brings its companion effect along
constexpr const char* companionEffect = "tolvak-nembra-fx-pro";  // included with the flagship
constexpr const char* effectsBundle = "tolvak-krd-bundle";       // one package of three effects
constexpr const char* effectsBundleMembers[] = { "tolvak-krd-rondel", "tolvak-krd-kestrin", "tolvak-krd-valdor" };
} // namespace slugs

bool isEffectsBundleMember (const juce::String& slug);

// A slug names a folder and a backend path, so it may hold nothing that climbs or separates.
bool isValidProductSlug (const juce::String& slug);

} // namespace krd
