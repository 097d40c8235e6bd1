/*
 * Walks the marker segments of a JPEG from its start until the first frame header and accepts or
 * rejects the image by the size found there. No pixels are decoded, and each read is preceded by a
 * check that the bytes exist.
 */
#include "plus/media/ThumbnailCheck.h"

namespace krd
{

namespace
{
    constexpr size_t smallestJpeg = 12;
    constexpr size_t largestJpeg = 1048576;
    constexpr int widestThumbnail = 1280;
    constexpr int highestThumbnail = 720;

    // The caller makes sure that position + 1 is inside the vector. Bytes 0x02 0xd0 give 720.
    int readBigEndian16 (const std::vector<juce::uint8>& bytes, size_t position)
    {
        return (bytes[position] << 8) | bytes[position + 1];
    }

    // These markers have no length field, so the walk must not try to skip a segment after them.
    bool isStandaloneMarker (juce::uint8 marker)
    {
        return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7);
    }

    // Start-of-frame markers; 0xc4 (Huffman tables), 0xc8 (reserved) and 0xcc (arithmetic
    // conditioning) share the range without being frame headers.
    bool isFrameHeader (juce::uint8 marker)
    {
        return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    }

    // `segment` is the position of the length field, and the caller has checked that `length`
    // bytes exist from there. Two length bytes and one precision byte come before the height,
    // which puts it at +3 and the width at +5.
    bool hasThumbnailSize (const std::vector<juce::uint8>& bytes, size_t segment, int length)
    {
        if (length < 8)
            return false;

        const auto height = readBigEndian16 (bytes, segment + 3);
        const auto width = readBigEndian16 (bytes, segment + 5);
        return width >= 1 && width <= widestThumbnail && height >= 1 && height <= highestThumbnail;
    }
}

bool isValidThumbnailJpeg (const std::vector<juce::uint8>& bytes)
{
    const auto n = bytes.size();

    if (n < smallestJpeg || n > largestJpeg || bytes[0] != 0xff || bytes[1] != 0xd8)
        return false;

    for (size_t p = 2; p + 3 < n;)
    {
        if (bytes[p++] != 0xff)
            return false;

        // A marker may be preceded by extra 0xff fill bytes.
        while (bytes[p] == 0xff)
            if (++p == n)
                return false;

        const auto marker = bytes[p++];

        // A thumbnail shows its frame header before any scan or the end of the image.
        if (marker == 0xda || marker == 0xd9)
            return false;

        if (isStandaloneMarker (marker))
            continue;

        if (p + 2 > n)
            return false;

        const auto length = readBigEndian16 (bytes, p);

        // The length counts its own two bytes, so it cannot be below 2. A segment at 4 with length
        // 16 puts the next marker at 20.
        if (length < 2 || (size_t) length > n - p)
            return false;

        if (isFrameHeader (marker))
            return hasThumbnailSize (bytes, p, length);

        p += (size_t) length;
    }

    return false;
}

} // namespace krd
