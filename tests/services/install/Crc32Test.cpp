/*
 * Compares Crc32 with the published check value and with zlib, feeding it the same data cut into
 * pieces of different lengths.
 */
#include "services/install/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace krd
{

namespace
{
    TEST (Crc32Test, GivesTheCheckValueOfTheZipCrc)
    {
        Crc32 crc;
        crc.update ("123456789", 9);
        EXPECT_EQ (crc.getValue(), 0xcbf43926u);
        // With no data fed in, the value is 0.
        EXPECT_EQ (Crc32().getValue(), 0u);
    }

    // Fed in pieces of every length around the eight-byte steps, it agrees with zlib's.
    TEST (Crc32Test, AgreesWithZlibWhateverThePieces)
    {
        juce::MemoryBlock data (4099);
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        juce::Random random (7);
        random.fillBitsRandomly (data.getData(), data.getSize());
        auto* bytes = static_cast<const juce::uint8*> (data.getData());
        const auto expected = (juce::uint32) ::crc32 (0, bytes, (uInt) data.getSize());

        for (size_t piece = 1; piece <= 17; ++piece)
        {
            Crc32 crc;

            // The last piece may be shorter: pieces of 8 leave 3 bytes of the 4099.
            for (size_t start = 0; start < data.getSize(); start += piece)
                crc.update (bytes + start, juce::jmin (piece, data.getSize() - start));

            EXPECT_EQ (crc.getValue(), expected) << "pieces of " << piece;
        }
    }
}

} // namespace krd
