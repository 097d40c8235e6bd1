#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krd::test
{

// The videos of the test backend's PLUS area (tests/backend/endpoints_plus.py).
namespace plusVideos
{
    inline const juce::String clip ("0c1100000000000000000001");
    inline const juce::String pattern ("0c1100000000000000000002");        // 3,000,000 bytes
    inline const juce::String twoUses ("0c1100000000000000000003");        // each token answers 2 requests
    inline const juce::String deadFirst ("0c1100000000000000000004");      // the first token is dead; its readers meet
    inline const juce::String resized ("0c1100000000000000000005");        // one request per token; later grants 1 byte larger
    inline const juce::String alwaysDead ("0c1100000000000000000007");     // every token is dead
    constexpr juce::int64 patternSize = 3000000;
    constexpr juce::int64 smallSize = 10000;                              // twoUses, deadFirst, resized, alwaysDead

    // The video whose access answers this status, with the code at this row of ACCESS_ERRORS.
    inline juce::String accessErrorId (int status, int row)
    {
        return "0e" + juce::String (status).paddedLeft ('0', 3) + juce::String (row).paddedLeft ('0', 19);
    }

    // Bytes first..last of a pattern video.
    inline std::vector<juce::uint8> patternBytes (juce::int64 first, juce::int64 last)
    {
        std::vector<juce::uint8> bytes;

        for (auto i = first; i <= last; ++i)
        {
            const auto j = i % 65521;
            bytes.push_back ((juce::uint8) ((j * 7 + (j >> 8)) & 0xff));
        }

        return bytes;
    }
}

} // namespace krd::test
