#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krd::plus
{

// The result of one byte-range read of a PLUS video.
struct MediaChunk
{
    std::vector<juce::uint8> data; // on success exactly the bytes asked for; empty on failure
    juce::String error;            // empty on success; else the text the user reads
    bool accessExpired = false;    // the media endpoint answered 401 "media_access_expired"
};

} // namespace krd::plus
