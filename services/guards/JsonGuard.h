#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// Deepest nesting of arrays and objects accepted from outside. JUCE's parser recurses once per
// level, so a reply of nothing but "[" would otherwise overflow the stack of the thread parsing it.
constexpr int maxJsonNesting = 64;

// Parses JSON text that came from outside (replies, error pages, manifests). Before JUCE's parser
// sees it, the text is refused when its bytes are not well-formed UTF-8, when it nests deeper than
// maxJsonNesting, or when it holds a number JUCE cannot read without overflowing (more than 18
// digits before the fraction, more than 4 exponent digits). On failure `parsed` is void.
juce::Result parseGuardedJson (const juce::String& text, juce::var& parsed);

// The same for raw bytes (a reply body, a file), which are checked before a String is made of them.
juce::Result parseGuardedJson (const void* data, size_t size, juce::var& parsed);

} // namespace krd
