/*
 * Passes a cancel from one thread to the stream another thread is using. cancel() sets the flag
 * before it looks for a stream, and watch() does the reverse, so neither order of arrival loses
 * the cancel.
 */
#include "services/update/UpdateCancel.h"

namespace krd
{

void UpdateCancel::cancel()
{
    cancelled = true;

    // The copy keeps the stream alive if the job forgets it meanwhile, and calling it outside the
    // lock means a slow abort does not block watch() or forget().
    std::shared_ptr<HttpStream> stream;
    {
        const std::lock_guard<std::mutex> lock (streamLock);
        stream = activeStream;
    }

    if (stream != nullptr)
        stream->cancel();
}

bool UpdateCancel::isCancelled() const noexcept
{
    return cancelled;
}

void UpdateCancel::watch (std::shared_ptr<HttpStream> stream)
{
    {
        const std::lock_guard<std::mutex> lock (streamLock);
        activeStream = stream;
    }

    // Published before the flag is read again, so a cancel either finds the stream or is seen here.
    if (cancelled)
        stream->cancel();
}

void UpdateCancel::forget()
{
    const std::lock_guard<std::mutex> lock (streamLock);
    activeStream.reset();
}

ScopedStreamWatch::ScopedStreamWatch (UpdateCancel* cancelToWatch, std::shared_ptr<HttpStream> stream)
    : cancel (cancelToWatch)
{
    if (cancel != nullptr)
        cancel->watch (std::move (stream));
}

ScopedStreamWatch::~ScopedStreamWatch()
{
    if (cancel != nullptr)
        cancel->forget();
}

} // namespace krd
