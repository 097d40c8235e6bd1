#pragma once

#include "plus/media/MediaAccess.h"
#include "plus/media/MediaChunk.h"
#include "services/backend/ApiClient.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace krd::plus
{

// The media access of one PLUS video: holds its grant, renews it before it runs out or when the
// media endpoint reports it expired, and serves inclusive byte ranges of the video. Shared by the
// player and the relay's connection threads; always held by std::shared_ptr.
class MediaSource
{
public:
    // The wall clock in Unix milliseconds; grants expire by it.
    using UnixClock = std::function<juce::int64()>;

    MediaSource (const juce::String& baseUrl, const juce::String& videoIdToOpen, bool useSpanish,
                 UnixClock clockToUse = juce::Time::currentTimeMillis);

    // Takes the stored session and asks for a first grant (or a fresh one on a retry).
    juce::Result prepare();

    // Bytes first..last (at most 1 MiB), renewing the grant first when it has 20 s or less left.
    MediaChunk read (juce::int64 first, juce::int64 last);

    // An access check: reads the first byte.
    juce::Result probe();

    // The size of the first grant, which every later grant must keep: the size the relay serves.
    juce::int64 getFirstSize() const noexcept { return firstSize; }

private:
    // Asks the backend for a new grant; called with `lock` held.
    juce::Result requestAccess();

    MediaAccess copyGrant() const;
    juce::int64 nowSeconds() const;

    ApiClient api;
    juce::String videoId;
    bool spanish;
    juce::String mediaToken;
    juce::String contentType;
    juce::String codec;
    juce::int64 size = 0;
    juce::int64 expiresAt = 0;
    std::atomic<juce::int64> firstSize { 0 };
    std::mutex lock;
    UnixClock clock;

    JUCE_DECLARE_NON_COPYABLE (MediaSource)
};

} // namespace krd::plus
