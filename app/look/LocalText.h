#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// One of a Spanish/English pair of window texts; both are UTF-8 literals.
inline juce::String localText (bool spanish, const char* spanishText, const char* englishText)
{
    return juce::String::fromUTF8 (spanish ? spanishText : englishText);
}

} // namespace krd
