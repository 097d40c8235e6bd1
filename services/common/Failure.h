#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// A failed result whose text is a UTF-8 literal (the program's texts carry accents).
inline juce::Result failure (const char* utf8Text)
{
    return juce::Result::fail (juce::String::fromUTF8 (utf8Text));
}

} // namespace krd
