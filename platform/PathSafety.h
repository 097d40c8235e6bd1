#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** True when neither `file` nor any folder above it, up to the root, is a reparse point: a
    symbolic link, a junction or a mount point, any of which could send a write elsewhere. A
    part of the path that does not exist counts as free, so a destination can be checked before
    it is created.
*/
bool isPathFreeOfReparsePoints (const juce::File& file);

/** Whether this one path, as it stands (not followed), is a reparse point; false when it does
    not exist. Each platform answers it its own way.
*/
bool isReparsePoint (const juce::File& path);

} // namespace krd
