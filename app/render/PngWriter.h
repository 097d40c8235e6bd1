#pragma once

#include <juce_graphics/juce_graphics.h>

namespace krd
{

/** Writes the image as a PNG with 8-bit RGBA pixels, not premultiplied; false when the stream
    refused the bytes. Quicker than the framework's writer, which tries every row filter at
    zlib's default level: a page snapshot takes a quarter of the time at about the same size.
*/
bool writePngImage (const juce::Image& image, juce::OutputStream& stream);

} // namespace krd
