// The relay's request check over arbitrary bytes: where a head that arrives in two pieces ends,
// the head parser with the Range rules behind it, and the Range parser alone on the same bytes.
// Whatever comes in, a head ends at its first blank line and a served range lies inside the video.

#include "plus/relay/RelayRequest.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
    constexpr std::string_view path = "/0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef/video.mp4";
    constexpr int port = 49152;

    void checkServed (const krd::plus::ByteRange& range, juce::int64 totalSize)
    {
        if (! (range.first >= 0 && range.first <= range.last && range.last < totalSize
               && (range.status == 200 || range.status == 206)))
            std::abort();

        if (range.status == 200 && (range.first != 0 || range.last != totalSize - 1))
            std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const std::string_view bytes (reinterpret_cast<const char*> (data), size);

    // Sizes from one byte to beyond the relay's largest, from the first byte of the input.
    const juce::int64 totalSize = size > 0 ? ((juce::int64) 1 << (data[0] % 40)) - (data[0] & 1) : 3000000;

    // The same bytes as two pieces of a head, cut where the second byte says; the relay never
    // holds a first piece that is already a whole head.
    const auto cut = size > 1 ? data[1] % size : 0;
    const auto blankLine = bytes.find ("\r\n\r\n");

    if (blankLine == std::string_view::npos || blankLine + 4 > cut)
    {
        const auto taken = krd::plus::requestHeadBytesIn (bytes.substr (0, cut), bytes.substr (cut));

        if (taken != (blankLine == std::string_view::npos ? size - cut : blankLine + 4 - cut))
            std::abort();
    }

    for (const auto total : { totalSize, (juce::int64) 3000000 })
    {
        const auto request = krd::plus::checkRelayRequest (bytes, path, port, total);

        if (request.refusal == 0)
            checkServed (request.range, total);
        else if (request.refusal != 403 && request.refusal != 416)
            std::abort();

        const auto range = krd::plus::parseRangeHeader (bytes, total);

        if (range.ok)
            checkServed (range, total);
    }

    return 0;
}
