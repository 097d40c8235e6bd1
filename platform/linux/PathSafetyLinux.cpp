#include "platform/PathSafety.h"

#include <sys/stat.h>

namespace krd
{

// The nearest thing to a reparse point here: a symbolic link, or a mount point (a folder on
// another device than its parent).
bool isReparsePoint (const juce::File& path)
{
    struct stat own {};

    if (lstat (path.getFullPathName().toRawUTF8(), &own) != 0)
        return false;

    if (S_ISLNK (own.st_mode))
        return true;

    struct stat parent {};

    return stat (path.getParentDirectory().getFullPathName().toRawUTF8(), &parent) == 0
        && parent.st_dev != own.st_dev;
}

} // namespace krd
