/*
 * Looks at the path's own attributes, not those of a link's target; a missing path gives false.
 */
#include "platform/PathSafety.h"

#include <windows.h>

namespace krd
{

bool isReparsePoint (const juce::File& path)
{
    auto attributes = GetFileAttributesW (path.getFullPathName().toWideCharPointer());
    // INVALID_FILE_ATTRIBUTES has every bit set and would pass the mask test alone.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

} // namespace krd
