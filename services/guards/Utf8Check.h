#pragma once

#include <cstddef>

namespace krd
{

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF) and hold no NUL. Outside text is checked with this before a juce::String is made of
// it: JUCE keeps malformed bytes in a String, and its string and path functions then read and
// write past the end of the text; a NUL would silently cut the text short.
bool isWellFormedUtf8 (const void* data, size_t size);

} // namespace krd
