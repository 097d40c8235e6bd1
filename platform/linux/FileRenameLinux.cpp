#include "platform/FileRename.h"

#include <cstdio>

namespace krd
{

bool renameWithoutCopying (const juce::File& source, const juce::File& destination)
{
    if (! source.exists() || destination.exists())
        return false;

    return std::rename (source.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) == 0;
}

} // namespace krd
