#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// A short-lived grant to read one media object (a video or a thumbnail) from the media endpoint.
struct MediaAccess
{
    juce::String mediaToken;   // 64 lower-case hex digits
    juce::String contentType;  // "video/mp4" or "image/jpeg"
    juce::String codec;        // "auto", "h264", "hevc" or "jpeg"
    juce::int64 size = 0;      // bytes, 1 to 1073741824
    juce::int64 expiresAt = 0; // Unix seconds
};

} // namespace krd
