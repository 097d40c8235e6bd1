#include "services/backend/RequestWatchdog.h"

#include <gtest/gtest.h>

#include <atomic>

namespace krd::test
{
namespace
{

// Stands in for a stream that never ends by itself; it only records being cancelled.
class EndlessStream : public HttpStream
{
public:
    bool connect() override                                             { return true; }
    int getStatusCode() const override                                  { return 200; }
    juce::String getResponseHeader (const juce::String&) const override { return {}; }
    juce::StringArray getResponseHeaderValues (const juce::String&) const override { return {}; }
    juce::StringPairArray getResponseHeaders() const override           { return {}; }
    juce::int64 getTotalLength() const override                         { return -1; }
    int read (void*, int) override                                      { return 0; }
    bool isExhausted() const override                                   { return false; }
    bool isError() const override                                       { return cancelled; }
    void cancel() override                                              { cancelled = true; }

    // Atomic because the watchdog's thread sets it while the test reads it.
    std::atomic<bool> cancelled { false };
};

TEST (RequestWatchdog, CancelsTheStreamOnceTheLimitPasses)
{
    const auto stream = std::make_shared<EndlessStream>();
    RequestWatchdog watchdog (stream, std::chrono::milliseconds (50));

    // Waits up to 1000 x 10 ms = 10 s for a limit of 50 ms, which leaves room for a slow machine.
    for (int attempt = 0; attempt < 1000 && ! stream->cancelled; ++attempt)
        juce::Thread::sleep (10);

    EXPECT_TRUE (stream->cancelled);
    // Read as soon as the cancel is seen, so the watchdog must record that it fired before it
    // calls cancel.
    EXPECT_TRUE (watchdog.hasFired());
    watchdog.stop();
}

TEST (RequestWatchdog, StoppedInTimeLeavesTheStreamAlone)
{
    const auto stream = std::make_shared<EndlessStream>();

    {
        RequestWatchdog watchdog (stream, std::chrono::hours (1));
        watchdog.stop();
        EXPECT_FALSE (watchdog.hasFired());
    }

    // The watchdog is destroyed by now, so this also shows that its destructor does not cancel.
    EXPECT_FALSE (stream->cancelled);
}

} // namespace
} // namespace krd::test
