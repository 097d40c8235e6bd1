// libFuzzer target: the marker walk that decides whether fetched bytes go to the JPEG decoder.
#include "plus/media/ThumbnailCheck.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::vector<juce::uint8> bytes (data, data + size);
    krd::isValidThumbnailJpeg (bytes);
    return 0;
}
