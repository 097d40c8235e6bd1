/*
 * Builds JPEG heads byte by byte and checks whether isValidThumbnailJpeg accepts them, then does
 * the same with the picture files of the test backend. The builder starts with the start-of-image
 * marker and each call appends to it, so the order of the calls is the order of the markers.
 * Accepted heads stop after the frame header or continue with zeros, which shows that the check
 * doesn't decode the picture.
 */
#include "plus/media/ThumbnailCheck.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace krd::test
{
namespace
{

using Bytes = std::vector<juce::uint8>;

// A JPEG head written marker by marker.
class Jpeg
{
public:
    // Takes ints so that values computed with shifts and masks can stand in the braces without a
    // narrowing error. Each is cut to its low byte.
    Jpeg& raw (std::initializer_list<int> values)
    {
        for (auto value : values)
            bytes.push_back ((juce::uint8) value);

        return *this;
    }

    Jpeg& segment (int marker, int payloadBytes)
    {
        // A JPEG segment length counts its own two bytes but not the marker, and the high byte
        // comes first. A payload of 14 gives 16, written as 0, 16.
        const auto length = payloadBytes + 2;
        raw ({ 0xff, marker, length >> 8, length & 0xff });
        bytes.insert (bytes.end(), (size_t) payloadBytes, 0x11);
        return *this;
    }

    // The length 11 is 2 for itself, 1 for precision, 2 each for height and width, 1 for the
    // component count and 3 for the component. Height comes before width: 1280 by 720 is written
    // 2, 208, 5, 0.
    Jpeg& frame (int width, int height, int marker = 0xc0)
    {
        // precision, height, width, one component
        return raw ({ 0xff, marker, 0, 11, 8, height >> 8, height & 0xff, width >> 8, width & 0xff, 1, 1, 0x11, 0 });
    }

    // Zeros follow the head, so only the total size changes. A size below the current one would
    // cut the head off.
    Jpeg& paddedTo (size_t size)
    {
        bytes.resize (size, 0);
        return *this;
    }

    Bytes bytes { 0xff, 0xd8 };
};

struct ThumbnailCase
{
    const char* label;
    Bytes bytes;
    bool accepted;
};

class ThumbnailCheck : public ::testing::TestWithParam<ThumbnailCase> {};

TEST_P (ThumbnailCheck, WalksTheMarkersToTheFrameHeader)
{
    EXPECT_EQ (isValidThumbnailJpeg (GetParam().bytes), GetParam().accepted);
}

// The smallest accepted head has 12 bytes. Limits are 1280 by 720 and 1048576 bytes, both
// inclusive. In huffmanTablesNoFrame the marker 0xc4 lies among the frame markers but holds
// tables; its bytes would read as 320 by 180 (1 * 256 + 64), so mistaking it for a frame would
// accept the head. A restart marker has no length field and is stepped over alone. A length of 1
// can't even cover its own two bytes, and 0x4000 points far past the end.
INSTANTIATE_TEST_SUITE_P (Heads, ThumbnailCheck, ::testing::Values (
    ThumbnailCase { "smallestFrame",         Jpeg().raw ({ 0xff, 0xc0, 0, 8, 8, 0, 1, 0, 1, 0 }).bytes, true },
    ThumbnailCase { "elevenBytes",           Jpeg().raw ({ 0xff, 0xc0, 0, 7, 8, 0, 1, 0, 1 }).bytes, false },
    ThumbnailCase { "oneMiB",                Jpeg().frame (320, 180).paddedTo (1048576).bytes, true },
    ThumbnailCase { "pastOneMiB",            Jpeg().frame (320, 180).paddedTo (1048577).bytes, false },
    ThumbnailCase { "notAJpeg",              Bytes { 0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H' }, false },
    ThumbnailCase { "largestFrame",          Jpeg().frame (1280, 720).bytes, true },
    ThumbnailCase { "tooWide",               Jpeg().frame (1281, 720).bytes, false },
    ThumbnailCase { "tooHigh",               Jpeg().frame (1280, 721).bytes, false },
    ThumbnailCase { "noWidth",               Jpeg().frame (0, 720).bytes, false },
    ThumbnailCase { "noHeight",              Jpeg().frame (1280, 0).bytes, false },
    ThumbnailCase { "progressiveFrame",      Jpeg().frame (320, 180, 0xc2).bytes, true },
    ThumbnailCase { "scanFirst",             Jpeg().segment (0xda, 10).frame (320, 180).bytes, false },
    ThumbnailCase { "endOfImageFirst",       Jpeg().raw ({ 0xff, 0xd9 }).frame (320, 180).bytes, false },
    ThumbnailCase { "tablesBeforeFrame",     Jpeg().segment (0xe0, 14).segment (0xdb, 65).segment (0xc4, 28).frame (320, 180).bytes, true },
    ThumbnailCase { "huffmanTablesNoFrame",  Jpeg().raw ({ 0xff, 0xc4, 0, 11, 8, 0, 180, 1, 64, 1, 1, 0x11, 0 }).raw ({ 0xff, 0xda, 0, 2, 0 }).bytes, false },
    ThumbnailCase { "fillBytes",             Jpeg().raw ({ 0xff, 0xff, 0xff }).frame (320, 180).bytes, true },
    ThumbnailCase { "markerWithoutFF",       Jpeg().raw ({ 0x00 }).frame (320, 180).bytes, false },
    ThumbnailCase { "restartMarkerSkipped",  Jpeg().raw ({ 0xff, 0xd3 }).frame (320, 180).bytes, true },
    ThumbnailCase { "shortFrameHeader",      Jpeg().raw ({ 0xff, 0xc0, 0, 7, 8, 0, 1, 0, 1, 0, 0, 0 }).bytes, false },
    ThumbnailCase { "segmentPastTheEnd",     Jpeg().raw ({ 0xff, 0xe0, 0x40, 0, 1, 2, 3, 4, 5, 6, 7, 8 }).bytes, false },
    ThumbnailCase { "segmentLengthOne",      Jpeg().raw ({ 0xff, 0xe0, 0, 1 }).frame (320, 180).bytes, false },
    ThumbnailCase { "noFrameAtAll",          Jpeg().segment (0xe0, 14).segment (0xdb, 65).bytes, false }),
    [] (const auto& info) { return std::string (info.param.label); });

// Complete files, as a counterpart to the handmade heads. A file that can't be loaded ends the
// test with its path, so it isn't mistaken for a refused picture.
TEST (ThumbnailCheck, AcceptsTheThumbnailsOfTheTestBackend)
{
    for (auto index : { 1, 2, 3 })
    {
        juce::MemoryBlock file;
        const auto path = juce::File (KRD_SOURCE_DIR).getChildFile ("tests/backend/media/plus-thumbnail-" + juce::String (index) + ".jpg");
        ASSERT_TRUE (path.loadFileAsData (file)) << path.getFullPathName();
        const auto* data = static_cast<const juce::uint8*> (file.getData());

        EXPECT_TRUE (isValidThumbnailJpeg (Bytes (data, data + file.getSize()))) << index;
    }
}

} // namespace
} // namespace krd::test
