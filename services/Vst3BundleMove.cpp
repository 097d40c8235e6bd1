/*
 * Moves a bundle with a single filesystem rename and reports a failure as false.
 */
#include "services/Vst3BundleMove.h"

#include <filesystem>
#include <system_error>

namespace krd
{

namespace
{
    std::filesystem::path toNativePath (const juce::File& file)
    {
       #if JUCE_WINDOWS
        // Wide text keeps names that the narrow code page cannot hold.
        return std::filesystem::path (file.getFullPathName().toWideCharPointer());
       #else
        return std::filesystem::path (file.getFullPathName().toStdString());
       #endif
    }
}

bool moveBundle (const juce::File& source, const juce::File& destination)
{
    // Checked first, because rename can replace an existing file instead of failing.
    if (! source.exists() || destination.exists())
        return false;

    std::error_code error;
    std::filesystem::rename (toNativePath (source), toNativePath (destination), error);
    return ! error;
}

} // namespace krd
