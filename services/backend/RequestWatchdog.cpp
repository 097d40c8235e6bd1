/*
 * Runs a thread that waits for stop() or the deadline, whichever comes first, and cancels the
 * stream if it is the deadline.
 */
#include "services/backend/RequestWatchdog.h"

namespace krd
{

// thread is the last member declared, so the lock, the flags and the stream exist before it runs.
RequestWatchdog::RequestWatchdog (std::shared_ptr<HttpStream> streamToWatch, std::chrono::milliseconds limit)
    : stream (std::move (streamToWatch)),
      thread ([this, limit] { watch (limit); })
{
}

RequestWatchdog::~RequestWatchdog()
{
    stop();
}

void RequestWatchdog::stop()
{
    {
        // Set under the lock, so the waiting thread cannot miss it between its test and its sleep.
        std::lock_guard<std::mutex> guard (lock);
        done = true;
    }

    wake.notify_all();

    // Lets the destructor call stop() again after an explicit call.
    if (thread.joinable())
        thread.join();
}

bool RequestWatchdog::hasFired() const noexcept
{
    return fired;
}

void RequestWatchdog::watch (std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;

    std::unique_lock<std::mutex> guard (lock);

    if (wake.wait_until (guard, deadline, [this] { return done; }))
        return;

    // Set before the cancel, so a reader released by it already sees hasFired() as true.
    fired = true;
    stream->cancel();
}

} // namespace krd
