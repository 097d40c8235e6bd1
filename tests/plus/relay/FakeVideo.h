#pragma once

#include "plus/media/MediaChunk.h"
#include "plus/relay/MediaRelay.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace krd::test
{

/** An in-memory video behind a relay's fetch callback, with the calls it was asked for and
    scripted misbehaviour. Shared with the callback, so it outlives a relay's last thread.
*/
class FakeVideo : public std::enable_shared_from_this<FakeVideo>
{
public:
    explicit FakeVideo (size_t size);

    /** A fetch callback that reads this video and keeps it alive. */
    plus::MediaRelay::Fetch fetch();

    plus::MediaChunk read (juce::int64 first, juce::int64 last);

    const std::vector<std::uint8_t>& bytes() const { return content; }

    /** The bytes first..last (inclusive) as the body of a response carries them. */
    std::string slice (juce::int64 first, juce::int64 last) const;

    std::vector<std::pair<juce::int64, juce::int64>> calls() const;

    /** The call of this number (from 0) fails with the text, with no data. */
    void failCall (int callNumber, const juce::String& error);

    /** The call of this number returns one byte fewer than asked. */
    void shortenCall (int callNumber);

    /** While held, reads wait until released. */
    void holdReads();
    void releaseReads();

    /** Waits (a minute at most) until this many reads are waiting on the hold. */
    bool waitForHeldReads (int count);

private:
    std::vector<std::uint8_t> content;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::vector<std::pair<juce::int64, juce::int64>> callLog;
    std::map<int, juce::String> failures;
    std::vector<int> shortCalls;
    bool held = false;
    int heldReads = 0;
};

} // namespace krd::test
