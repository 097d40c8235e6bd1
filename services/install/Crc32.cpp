/*
 * Computes the checksum with look-up tables built at compile time. The running state is kept
 * uninverted between updates and complemented only when read, so data may be split at any point
 * without changing the result.
 */
#include "services/install/Crc32.h"

#include <array>

namespace krd
{

namespace
{
    using Tables = std::array<std::array<juce::uint32, 256>, 8>;

    // tables[k][b]: the CRC of byte b followed by k zero bytes, so eight bytes are folded in
    // with eight look-ups instead of eight rounds of one.
    constexpr Tables makeTables()
    {
        Tables tables {};

        for (juce::uint32 byte = 0; byte < 256; ++byte)
        {
            auto crc = byte;

            // The mask is all ones when the low bit is set and zero otherwise, which avoids a
            // branch. Byte 0x80 shifts down to 1 in seven rounds and the eighth leaves 0xedb88320.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));

            tables[0][byte] = crc;
        }

        for (size_t k = 1; k < tables.size(); ++k)
            for (size_t byte = 0; byte < 256; ++byte)
                tables[k][byte] = (tables[k - 1][byte] >> 8) ^ tables[0][tables[k - 1][byte] & 0xffu];

        return tables;
    }

    constexpr Tables tables = makeTables();

    juce::uint32 readLittleEndian (const juce::uint8* bytes) noexcept
    {
        return (juce::uint32) bytes[0] | ((juce::uint32) bytes[1] << 8)
             | ((juce::uint32) bytes[2] << 16) | ((juce::uint32) bytes[3] << 24);
    }
}

void Crc32::update (const void* data, size_t size) noexcept
{
    auto* bytes = static_cast<const juce::uint8*> (data);
    auto crc = state;

    for (; size >= 8; size -= 8, bytes += 8)
    {
        // The first byte has seven more behind it in the block, hence tables[7]; the last has
        // none, hence tables[0].
        auto low = crc ^ readLittleEndian (bytes);
        auto high = readLittleEndian (bytes + 4);
        crc = tables[7][low & 0xffu] ^ tables[6][(low >> 8) & 0xffu] ^ tables[5][(low >> 16) & 0xffu] ^ tables[4][low >> 24]
            ^ tables[3][high & 0xffu] ^ tables[2][(high >> 8) & 0xffu] ^ tables[1][(high >> 16) & 0xffu] ^ tables[0][high >> 24];
    }

    // Takes the up to seven bytes left over: 19 bytes make two rounds above and three here.
    for (; size > 0; --size, ++bytes)
        crc = (crc >> 8) ^ tables[0][(crc ^ *bytes) & 0xffu];

    state = crc;
}

} // namespace krd
