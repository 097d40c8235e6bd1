/*
 * Tests the PNG writer from two sides: what it writes is decoded with JUCE's PNG reader and
 * compared pixel by pixel, and a stream that runs out of room has to make it return false.
 */
#include "app/render/PngWriter.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

struct PngCase
{
    // Becomes part of the test's name, so it must be unique and hold no spaces or punctuation.
    const char* name;
    juce::Image::PixelFormat format;
    juce::Colour colour;
};

// Premultiplied pixels lose a little on the way back to straight colour.
void expectNear (juce::Colour expected, juce::Colour actual, int x, int y)
{
    const auto near = [] (int a, int b) { return std::abs (a - b) <= 1; };
    // Checks all four channels at once, so a wrong pixel gives one message and not four.
    EXPECT_TRUE (near (expected.getAlpha(), actual.getAlpha()) && near (expected.getRed(), actual.getRed())
                 && near (expected.getGreen(), actual.getGreen()) && near (expected.getBlue(), actual.getBlue()))
        << x << "," << y << ": " << expected.toDisplayString (true) << " became " << actual.toDisplayString (true);
}

class PngRoundTrip : public ::testing::TestWithParam<PngCase> {};

// A ground of the case's colour with an opaque, a see-through and an empty square on it: every
// pixel reads back as it was drawn.
TEST_P (PngRoundTrip, ReadsBackEveryPixel)
{
    // Unequal sides expose swapped dimensions, and an RGB row of 37 * 3 = 111 bytes is no multiple
    // of four, which exposes row padding written as pixels.
    juce::Image image (GetParam().format, 37, 21, true);
    {
        juce::Graphics g (image);
        g.fillAll (GetParam().colour);
        g.setColour (juce::Colour (0xff2080c0));
        g.fillRect (2, 2, 9, 9);
        // Blends with the ground: over the see-through one, alpha 128 on 64 gives about 160, a
        // value neither colour has.
        g.setColour (juce::Colour (0x80ff7a2b));
        g.fillRect (14, 3, 8, 8);
    }
    // Replaces pixels where a transparent fill would blend and change nothing. The scope above has
    // already ended the drawing.
    image.clear ({ 26, 4, 6, 6 });

    juce::MemoryOutputStream bytes;
    ASSERT_TRUE (writePngImage (image, bytes));

    juce::PNGImageFormat png;
    // Reads the output's memory without copying it, so bytes must outlive this stream.
    juce::MemoryInputStream input (bytes.getData(), bytes.getDataSize(), false);
    const auto decoded = png.decodeImage (input);
    // A failed decode gives an image with empty bounds and stops here, before the pixel loop.
    ASSERT_EQ (decoded.getBounds(), image.getBounds());

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            expectNear (image.getPixelAt (x, y), decoded.getPixelAt (x, y), x, y);
}

INSTANTIATE_TEST_SUITE_P (Formats, PngRoundTrip, ::testing::Values (
    PngCase { "OpaqueGround", juce::Image::ARGB, juce::Colour (0xff11181f) },
    PngCase { "SeeThroughGround", juce::Image::ARGB, juce::Colour (0x4033cc99) },
    PngCase { "NoAlphaChannel", juce::Image::RGB, juce::Colour (0xff11181f) }),
    [] (const auto& info) { return std::string (info.param.name); });

// A stream that takes only so many bytes, as a full disk would.
class ShortStream : public juce::OutputStream
{
public:
    explicit ShortStream (size_t room) : room (room) {}

    bool write (const void*, size_t numBytes) override
    {
        // A refused write uses up no room, so a smaller one may still succeed afterwards: with 40
        // left, 50 fails and 10 passes. The writer therefore has to remember an early failure.
        if (numBytes > room)
            return false;

        room -= numBytes;
        return true;
    }

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return 0; }

private:
    size_t room;
};

TEST (PngWriter, ReportsAStreamThatRefusesTheBytes)
{
    juce::Image image (juce::Image::ARGB, 300, 200, true);
    image.clear (image.getBounds(), juce::Colours::orange);

    // The stream fails at once or after some bytes. Even 200 is too few: the 240,000 bytes of
    // pixels shrink by about 1032 to 1 at best, to some 233.
    for (const size_t room : { (size_t) 0, (size_t) 40, (size_t) 200 })
    {
        ShortStream stream (room);
        EXPECT_FALSE (writePngImage (image, stream)) << room;
    }
}

} // namespace
} // namespace krd::test
