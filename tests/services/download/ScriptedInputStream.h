#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krd::test
{

/** An input stream that hands out its body in scripted reads, optionally after a pause, and can
    end in a read error, so that the writer's size, error and progress paths can be driven exactly.
*/
class ScriptedInputStream : public juce::InputStream
{
public:
    struct Read
    {
        int numBytes = 0;   // -1 makes this read fail
        int pauseMs = 0;    // slept before the read returns
    };

    explicit ScriptedInputStream (std::vector<Read> readsToGive);

    /** One read per block of blockSize bytes, the last one shorter. */
    static ScriptedInputStream ofSize (juce::int64 numBytes, int blockSize = 65536);

    const juce::MemoryBlock& body() const { return delivered; }
    int largestRequest() const            { return largestRequested; }

    juce::int64 getTotalLength() override  { return -1; }
    bool isExhausted() override            { return nextRead >= reads.size(); }
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override     { return (juce::int64) delivered.getSize(); }
    bool setPosition (juce::int64) override { return false; }

private:
    std::vector<Read> reads;
    size_t nextRead = 0;
    juce::MemoryBlock delivered;
    juce::Random random;
    int largestRequested = 0;
};

} // namespace krd::test
