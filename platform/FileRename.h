#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** Renames a file or folder within one volume, all or nothing. Unlike juce::File::moveFileTo
    there is no copy-and-delete fallback, which could leave half a plug-in bundle behind if it
    were interrupted. Fails when `destination` exists.
*/
bool renameWithoutCopying (const juce::File& source, const juce::File& destination);

} // namespace krd
