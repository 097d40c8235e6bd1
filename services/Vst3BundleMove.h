#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** Renames a bundle (folder or file) to `destination` within one volume, all or nothing. Unlike
    juce::File::moveFileTo there is no copy-and-delete fallback, which could leave half a bundle
    behind if it were interrupted. Fails when `destination` exists.
*/
bool moveBundle (const juce::File& source, const juce::File& destination);

} // namespace krd
