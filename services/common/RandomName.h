#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** 32 lower-case hex digits (128 bits) from the cryptographic generator, for names of temporary
    folders and files that nobody else may predict: juce::Uuid draws on a plain pseudo-random
    generator.
*/
juce::String makeRandomHexName();

} // namespace krd
