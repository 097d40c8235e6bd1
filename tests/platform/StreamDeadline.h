#pragma once

#include "platform/HttpStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace krd::test
{

/** A time limit of the test's own around an exchange that a time-out of the stream should end:
    if the stream is still busy when the limit has passed, it is cancelled and the test fails,
    so a bound that does not hold fails in seconds instead of hanging the program.
*/
class StreamDeadline
{
public:
    StreamDeadline (std::shared_ptr<HttpStream> streamToWatch, std::chrono::seconds limitToKeep)
        : stream (std::move (streamToWatch)), limit (limitToKeep), watcher ([this] { watch(); })
    {
    }

    ~StreamDeadline()
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            done = true;
        }

        wake.notify_one();
        watcher.join();

        EXPECT_FALSE (expired) << "still running after " << limit.count()
                               << " s: the stream's own time-out did not end it, so the test cancelled it";
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> guard (lock);
        expired = ! wake.wait_for (guard, limit, [this] { return done; });

        if (expired)
            stream->cancel();
    }

    std::shared_ptr<HttpStream> stream;
    const std::chrono::seconds limit;
    std::mutex lock;
    std::condition_variable wake;
    bool done = false, expired = false;
    std::thread watcher;

    JUCE_DECLARE_NON_COPYABLE (StreamDeadline)
};

/** Runs the exchange under a StreamDeadline. */
template <typename Function>
void endsWithin (std::shared_ptr<HttpStream> stream, std::chrono::seconds limit, Function&& exchange)
{
    StreamDeadline deadline (std::move (stream), limit);
    exchange();
}

} // namespace krd::test
