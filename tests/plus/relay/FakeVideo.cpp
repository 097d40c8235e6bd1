/*
 * Serves byte ranges from a generated buffer while recording the calls and applying scripted
 * faults. A read logs itself, waits while a hold is on, and only then looks up its failure, range
 * and shortening. One mutex guards the log, the scripts and the hold, and one condition variable
 * serves both the held reads and the test waiting for them.
 */
#include "tests/plus/relay/FakeVideo.h"

#include <algorithm>
#include <chrono>

namespace krd::test
{

FakeVideo::FakeVideo (size_t size)
    : content (size)
{
    // Bytes that differ from their neighbours, so that a range served from the wrong offset shows.
    juce::uint32 value = 2463534242u;

    for (auto& byte : content)
    {
        // Xorshift needs a seed other than zero, since zero would stay zero for good.
        value ^= value << 13;
        value ^= value >> 17;
        value ^= value << 5;
        byte = (std::uint8_t) value;
    }
}

plus::MediaRelay::Fetch FakeVideo::fetch()
{
    // Throws unless a shared_ptr already owns this object.
    return [video = shared_from_this()] (juce::int64 first, juce::int64 last) { return video->read (first, last); };
}

plus::MediaChunk FakeVideo::read (juce::int64 first, juce::int64 last)
{
    std::unique_lock<std::mutex> guard (lock);
    const auto callNumber = (int) callLog.size();
    callLog.emplace_back (first, last);

    // Counted before the notification, so that waitForHeldReads sees this read. The wait gives up
    // the lock, which lets further reads arrive and be held too.
    ++heldReads;
    changed.notify_all();
    changed.wait (guard, [this] { return ! held; });
    --heldReads;

    plus::MediaChunk chunk;

    if (auto failure = failures.find (callNumber); failure != failures.end())
    {
        chunk.error = failure->second;
        return chunk;
    }

    // Both ends are inclusive: with 16 bytes, 15 is the highest valid last.
    if (first < 0 || last < first || last >= (juce::int64) content.size())
    {
        chunk.error = "Invalid media request";
        return chunk;
    }

    auto end = content.begin() + last + 1;

    if (std::find (shortCalls.begin(), shortCalls.end(), callNumber) != shortCalls.end())
        --end;

    chunk.data.assign (content.begin() + first, end);
    return chunk;
}

std::string FakeVideo::slice (juce::int64 first, juce::int64 last) const
{
    return std::string (content.begin() + first, content.begin() + last + 1);
}

std::vector<std::pair<juce::int64, juce::int64>> FakeVideo::calls() const
{
    std::lock_guard<std::mutex> guard (lock);
    return callLog;
}

void FakeVideo::failCall (int callNumber, const juce::String& error)
{
    std::lock_guard<std::mutex> guard (lock);
    failures[callNumber] = error;
}

void FakeVideo::shortenCall (int callNumber)
{
    std::lock_guard<std::mutex> guard (lock);
    shortCalls.push_back (callNumber);
}

void FakeVideo::holdReads()
{
    std::lock_guard<std::mutex> guard (lock);
    held = true;
}

void FakeVideo::releaseReads()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        held = false;
    }

    changed.notify_all();
}

bool FakeVideo::waitForHeldReads (int count)
{
    std::unique_lock<std::mutex> guard (lock);
    // Requires the hold as well, because released reads stay counted until they wake.
    return changed.wait_for (guard, std::chrono::minutes (1), [this, count] { return held && heldReads >= count; });
}

} // namespace krd::test
