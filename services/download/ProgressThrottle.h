#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace krd
{

/** Hands a download's fractions to its progress callback at most once per interval, counted from
    the moment it is made (right after the first report), and always the latest: a fraction held
    back because it came too soon is delivered once the interval is over, on a thread of the
    throttle's own, so that a transfer stalling right after a fast start still shows what had
    arrived. The callback is never called twice at once, and never after stop() returned.
*/
class ProgressThrottle
{
public:
    ProgressThrottle (std::function<void (double)> callbackToUse, std::chrono::milliseconds intervalToKeep);
    ~ProgressThrottle();

    void report (double fraction);

    /** Joins the thread and delivers the fraction still held back if it is due; one that came
        less than an interval after the last report is dropped (the caller's final report follows).
    */
    void stop();

private:
    void deliver();

    using Clock = std::chrono::steady_clock;

    const std::function<void (double)> callback;
    const std::chrono::milliseconds interval;
    std::mutex lock;
    std::condition_variable wake;
    Clock::time_point lastReport = Clock::now();
    double latest = 0.0;
    bool held = false;
    bool stopping = false;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (ProgressThrottle)
};

} // namespace krd
