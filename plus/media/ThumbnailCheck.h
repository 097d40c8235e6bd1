#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krd
{

// Whether fetched thumbnail bytes may go to the image decoder: a JPEG of at most 1 MiB whose
// frame header, found before any scan, gives 1 to 1280 x 1 to 720 pixels.
bool isValidThumbnailJpeg (const std::vector<juce::uint8>& bytes);

} // namespace krd
