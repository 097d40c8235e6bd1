#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** True for a ZIP entry path that must not be extracted: absolute, with a drive letter or a
    stream name (any ":"), starting with "~" (a home folder to the framework's path functions),
    climbing with "..", or with a segment that ends in "." or white space (Windows drops those,
    so two different entries could land on the same file). Backslashes count as separators.
    The path must already be known to be well-formed text.
*/
bool isUnsafeZipPath (const juce::String& path);

} // namespace krd
