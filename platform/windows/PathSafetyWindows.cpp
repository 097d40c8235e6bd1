#include "platform/PathSafety.h"

#include <windows.h>

namespace krd
{

namespace
{
    bool isReparsePoint (const juce::File& path)
    {
        auto attributes = GetFileAttributesW (path.getFullPathName().toWideCharPointer());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }
}

bool isPathFreeOfReparsePoints (const juce::File& file)
{
    for (auto current = file;; current = current.getParentDirectory())
    {
        if (isReparsePoint (current))
            return false;

        if (current.getParentDirectory() == current)
            return true;
    }
}

} // namespace krd
