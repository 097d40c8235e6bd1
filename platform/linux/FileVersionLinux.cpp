/*
 * Delegates to the PE resource reader, passing its result on unchanged.
 */
#include "platform/FileVersion.h"

#include "platform/PeVersionResource.h"

namespace krd
{

juce::String readFileVersion (const juce::File& file)
{
    return readPeFileVersion (file);
}

} // namespace krd
