#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** True for a ZIP entry path that must not be extracted: absolute, with a drive letter or a
    stream name (any ":"), climbing with "..", or with a segment that ends in "." or white space
    (Windows drops those, so two different entries could land on the same file). Backslashes
    count as separators.
*/
bool isUnsafeZipPath (const juce::String& path);

} // namespace krd
