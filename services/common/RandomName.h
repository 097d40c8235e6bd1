#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** Lower-case hex digits of `byteCount` random bytes (32 digits, 128 bits, by default) from the
    cryptographic generator, for names and paths that nobody else may predict: juce::Uuid draws
    on a plain pseudo-random generator.
*/
juce::String makeRandomHexName (size_t byteCount = 16);

// True for a text makeRandomHexName could have made, so that a name it was part of is known again.
bool isRandomHexName (const juce::String& text, size_t byteCount = 16);

} // namespace krd
