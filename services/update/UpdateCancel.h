#pragma once

#include "platform/HttpStream.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace krd
{

/** Stops an update check or download from another thread. The job polls it before every read,
    and cancel() also aborts the stream in flight, so that a stalled connect or read ends at once
    instead of when the HTTP layer gives up. Once cancelled it stays cancelled.
*/
class UpdateCancel
{
public:
    UpdateCancel() = default;

    void cancel();
    bool isCancelled() const noexcept;

    // The stream the job is about to use; a cancel that came before it is passed on at once.
    void watch (std::shared_ptr<HttpStream> stream);
    void forget();

private:
    std::atomic<bool> cancelled { false };
    std::mutex streamLock;
    std::shared_ptr<HttpStream> activeStream;

    JUCE_DECLARE_NON_COPYABLE (UpdateCancel)
};

// Watches a stream for as long as it lives; does nothing without a cancel.
class ScopedStreamWatch
{
public:
    ScopedStreamWatch (UpdateCancel* cancelToWatch, std::shared_ptr<HttpStream> stream);
    ~ScopedStreamWatch();

private:
    UpdateCancel* cancel;

    JUCE_DECLARE_NON_COPYABLE (ScopedStreamWatch)
};

} // namespace krd
