/*
 * Finds data built into the program by resource name or by source file name, and serves images
 * through the JUCE image cache.
 */
#include "services/catalogue/EmbeddedResources.h"

#include "BinaryData.h"

namespace krd
{

const char* getNamedResource (const char* resourceName, int& dataSizeInBytes)
{
    dataSizeInBytes = 0;

    if (resourceName == nullptr)
        return nullptr;

    auto* data = BinaryData::getNamedResource (resourceName, dataSizeInBytes);

    if (data == nullptr)
        dataSizeInBytes = 0;

    return data;
}

static juce::String fileNameOnly (const char* originalFileName)
{
    // Both "art\box.png" and "art/box.png" give "box.png"; a name without a separator is kept
    // whole.
    return juce::String::fromUTF8 (originalFileName)
               .replaceCharacter ('\\', '/')
               .fromLastOccurrenceOf ("/", false, false);
}

juce::Image loadEmbeddedImage (const juce::String& fileName)
{
    // The two BinaryData lists run in parallel, so an index found in one names the resource in the
    // other.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (fileNameOnly (BinaryData::originalFilenames[i]) != fileName)
            continue;

        int size = 0;

        // The cache identifies an image by its address, which works because embedded bytes stay in
        // place.
        if (auto* data = getNamedResource (BinaryData::namedResourceList[i], size))
            return juce::ImageCache::getFromMemory (data, size);
    }

    return {};
}

} // namespace krd
