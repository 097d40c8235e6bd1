#include "services/download/ProgressThrottle.h"

namespace krd
{

ProgressThrottle::ProgressThrottle (std::function<void (double)> callbackToUse, std::chrono::milliseconds intervalToKeep)
    : callback (std::move (callbackToUse)),
      interval (intervalToKeep),
      thread ([this] { deliver(); })
{
}

ProgressThrottle::~ProgressThrottle()
{
    stop();
}

void ProgressThrottle::report (double fraction)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        latest = fraction;
        held = true;
    }

    wake.notify_one();
}

void ProgressThrottle::stop()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }

    wake.notify_one();

    if (! thread.joinable())
        return;

    thread.join();

    // The thread may have been told to stop just as the last fraction fell due.
    if (held && Clock::now() >= lastReport + interval)
    {
        held = false;
        callback (latest);
    }
}

void ProgressThrottle::deliver()
{
    std::unique_lock<std::mutex> guard (lock);

    for (;;)
    {
        wake.wait (guard, [this] { return stopping || held; });

        if (wake.wait_until (guard, lastReport + interval, [this] { return stopping; }))
            return;

        const auto fraction = latest;
        held = false;
        lastReport = Clock::now();

        guard.unlock();
        callback (fraction);
        guard.lock();
    }
}

} // namespace krd
