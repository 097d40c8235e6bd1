/*
 * Derives the folder from LOCALAPPDATA on each call; an unset variable reads as empty text, which
 * is not absolute either.
 */
#include "services/detection/UserVst3Folder.h"

namespace krd
{

juce::File userVst3Folder()
{
    const auto localAppData = juce::SystemStats::getEnvironmentVariable ("LOCALAPPDATA", {});

    if (! juce::File::isAbsolutePath (localAppData))
        return {};

    return juce::File (localAppData).getChildFile ("Programs").getChildFile ("Common").getChildFile ("VST3");
}

} // namespace krd
