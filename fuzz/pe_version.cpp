// The PE version-resource reader on arbitrary files: it never reads out of bounds, and what it
// gives is either nothing or four 16-bit numbers.
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/ScratchFolder.h"
#include "platform/PeVersionResource.h"

using krd::fuzz::require;

namespace
{
    bool isFileVersion (const juce::String& version)
    {
        const auto parts = juce::StringArray::fromTokens (version, ".", {});

        if (parts.size() != 4)
            return false;

        for (const auto& part : parts)
            if (part.isEmpty() || ! part.containsOnly ("0123456789") || part.length() > 5 || part.getIntValue() > 65535)
                return false;

        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const krd::fuzz::ScratchFolder scratch;
    static const auto image = scratch.getFolder().getChildFile ("module.dll");

    if (! image.replaceWithData (data, size))
        image.deleteFile();

    const auto version = krd::readPeFileVersion (image);
    require (version.isEmpty() || isFileVersion (version), "a file version is four numbers of 16 bits");
    return 0;
}
