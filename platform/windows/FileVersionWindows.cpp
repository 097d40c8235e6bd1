/*
 * Passes on the version that the framework reads from the file.
 */
#include "platform/FileVersion.h"

namespace krd
{

juce::String readFileVersion (const juce::File& file)
{
    return file.getVersion();
}

} // namespace krd
