#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

/** The CRC-32 of ZIP archives (reflected polynomial 0xEDB88320), computed piece by piece as
    the data streams past. Our own, eight bytes at a time, because the framework keeps its zlib
    to itself on Windows.
*/
class Crc32
{
public:
    void update (const void* data, size_t size) noexcept;
    juce::uint32 getValue() const noexcept { return ~state; }

private:
    juce::uint32 state = 0xffffffffu;
};

} // namespace krd
