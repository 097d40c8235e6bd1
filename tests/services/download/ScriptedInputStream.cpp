/*
 * Plays back a list of scripted reads as random bytes and keeps a copy of what it handed out, so a
 * test can compare a saved file with it.
 */
#include "tests/services/download/ScriptedInputStream.h"

#include <utility>

namespace krd::test
{

ScriptedInputStream::ScriptedInputStream (std::vector<Read> readsToGive)
    : reads (std::move (readsToGive))
{
}

ScriptedInputStream ScriptedInputStream::ofSize (juce::int64 numBytes, int blockSize)
{
    std::vector<Read> reads;

    // 400000 bytes in blocks of 65536 give six full reads and a last one of 6784.
    for (juce::int64 left = numBytes; left > 0; left -= blockSize)
        reads.push_back ({ (int) juce::jmin ((juce::int64) blockSize, left) });

    return ScriptedInputStream (std::move (reads));
}

int ScriptedInputStream::read (void* destination, int maxBytes)
{
    largestRequested = juce::jmax (largestRequested, maxBytes);

    if (isExhausted())
        return 0;

    auto& next = reads[nextRead];
    // The exchange clears the pause, so an entry split over several calls sleeps only once.
    juce::Thread::sleep (std::exchange (next.pauseMs, 0));

    if (next.numBytes < 0)
    {
        // The failing entry is used up too, so a later call goes on with the next one.
        ++nextRead;
        return -1;
    }

    // A scripted read larger than the request is handed out over several reads.
    auto count = juce::jmin (next.numBytes, maxBytes);
    auto* bytes = static_cast<char*> (destination);

    for (int i = 0; i < count; ++i)
        bytes[i] = (char) random.nextInt (256);

    delivered.append (bytes, (size_t) count);
    next.numBytes -= count;

    if (next.numBytes == 0)
        ++nextRead;

    return count;
}

} // namespace krd::test
