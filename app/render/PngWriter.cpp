/*
 * Encodes an image with libpng straight into a JUCE stream. The pixels are first copied into plain
 * RGBA rows; libpng then takes the rows one by one and hands its output to the two callbacks,
 * which find the stream through the io pointer. Errors do not come back as return values: libpng
 * jumps to the setjmp in writePngImage, which frees its structures and returns false.
 */
#include "app/render/PngWriter.h"

#include <png.h>

#include <vector>

namespace krd
{
namespace
{

void writeToStream (png_structp png, png_bytep data, png_size_t length)
{
    // png_error does not return; it jumps back into writePngImage, so nothing may follow it here.
    if (! static_cast<juce::OutputStream*> (png_get_io_ptr (png))->write (data, length))
        png_error (png, "the stream refused the bytes");
}

void flushStream (png_structp png)
{
    static_cast<juce::OutputStream*> (png_get_io_ptr (png))->flush();
}

std::vector<png_byte> rgbaRows (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // The factors are widened before multiplying, so a large image does not overflow int. A page
    // of 1160 by 800 takes 3,712,000 bytes.
    std::vector<png_byte> rows ((size_t) pixels.width * (size_t) pixels.height * 4);
    auto* out = rows.data();

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
        {
            // getPixelColour undoes premultiplied alpha, and PNG stores colour values that are not
            // premultiplied.
            const auto colour = pixels.getPixelColour (x, y);
            *out++ = colour.getRed();
            *out++ = colour.getGreen();
            *out++ = colour.getBlue();
            *out++ = colour.getAlpha();
        }

    return rows;
}

} // namespace

bool writePngImage (const juce::Image& image, juce::OutputStream& stream)
{
    // Made before the jump point, so that an error's long jump skips no destructor.
    const auto rows = rgbaRows (image);
    const auto rowBytes = (size_t) image.getWidth() * 4;

    auto png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);

    if (png == nullptr)
        return false;

    auto info = png_create_info_struct (png);

    // The jump point has to be set before the first call below that can fail. Destroying also
    // works when info is null.
    if (info == nullptr || setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        return false;
    }

    png_set_write_fn (png, &stream, writeToStream, flushStream);
    png_set_IHDR (png, info, (png_uint_32) image.getWidth(), (png_uint_32) image.getHeight(), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Flat colour and text: unfiltered rows at level 3 come out about as small as the adaptive
    // filters at level 6, in a quarter of the time.
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level (png, 3);
    png_write_info (png, info);

    for (int y = 0; y < image.getHeight(); ++y)
        png_write_row (png, rows.data() + (size_t) y * rowBytes);

    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return true;
}

} // namespace krd
