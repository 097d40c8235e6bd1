#include "platform/FileRename.h"

#include <windows.h>

namespace krd
{

// No MOVEFILE_COPY_ALLOWED (a move to another volume fails instead of copying) and no
// MOVEFILE_REPLACE_EXISTING (an existing destination makes it fail).
bool renameWithoutCopying (const juce::File& source, const juce::File& destination)
{
    return MoveFileExW (source.getFullPathName().toWideCharPointer(),
                        destination.getFullPathName().toWideCharPointer(), 0) != 0;
}

} // namespace krd
