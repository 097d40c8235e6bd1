#pragma once

#include "plus/media/MediaAccess.h"
#include "plus/media/MediaChunk.h"

namespace krd::plus
{

// Fetches the inclusive byte range first..last (at most 1 MiB) of the media object a grant
// opens, from the backend's media endpoint. Blocks for at most about 20 seconds; every failure
// comes back as the chunk's error text, in Spanish or English.
MediaChunk fetchMediaRange (const juce::String& baseUrl, const MediaAccess& access,
                            juce::int64 first, juce::int64 last, bool spanish);

} // namespace krd::plus
