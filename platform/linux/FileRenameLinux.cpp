#include "platform/FileRename.h"

#include <cstdio>
#include <fcntl.h>

namespace krd
{

// RENAME_NOREPLACE makes the check for an existing destination part of the rename itself, so
// nothing can appear there in between, and a dangling symbolic link counts as existing. A file
// system without it refuses every rename rather than risk replacing what is there.
bool renameWithoutCopying (const juce::File& source, const juce::File& destination)
{
    return renameat2 (AT_FDCWD, source.getFullPathName().toRawUTF8(),
                      AT_FDCWD, destination.getFullPathName().toRawUTF8(), RENAME_NOREPLACE) == 0;
}

} // namespace krd
