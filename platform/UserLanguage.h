#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// The user's language as a lower-case ISO 639 code ("es", "de"); empty when the system names none.
juce::String getUserLanguageCode();

} // namespace krd
