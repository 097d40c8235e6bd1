#pragma once

#include "platform/HttpStream.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace krd
{

// Cancels one stream when its exchange outlives a time limit, so that no request hangs, whatever
// the server does. The thread starts with the watchdog and is joined by stop() or the destructor.
class RequestWatchdog
{
public:
    RequestWatchdog (std::shared_ptr<HttpStream> streamToWatch, std::chrono::milliseconds limit);
    ~RequestWatchdog();

    // Ends the watch and joins the thread; the stream is left alone from then on.
    void stop();

    // True once the limit passed and the stream was cancelled.
    bool hasFired() const noexcept;

private:
    void watch (std::chrono::milliseconds limit);

    std::mutex lock;
    std::condition_variable wake;
    bool done = false;
    std::atomic<bool> fired { false };
    std::shared_ptr<HttpStream> stream;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (RequestWatchdog)
};

} // namespace krd
