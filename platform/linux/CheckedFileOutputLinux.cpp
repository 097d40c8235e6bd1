#include "platform/CheckedFileOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace krd
{

struct CheckedFileOutput::Handle
{
    int descriptor = -1;
};

CheckedFileOutput::CheckedFileOutput (const juce::File& file)
    : handle (std::make_unique<Handle>())
{
    do
        handle->descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    while (handle->descriptor < 0 && errno == EINTR);
}

CheckedFileOutput::~CheckedFileOutput()
{
    close();
}

bool CheckedFileOutput::openedOk() const
{
    return handle->descriptor >= 0;
}

// A short write is legal: the rest is offered again, and a full disk then answers with an error.
bool CheckedFileOutput::write (const void* data, size_t size)
{
    if (! openedOk() || failed)
        return false;

    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        auto written = ::write (handle->descriptor, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
        {
            failed = true;
            return false;
        }

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}

bool CheckedFileOutput::close()
{
    if (! openedOk())
        return false;

    // Not retried on EINTR: the descriptor is released either way on Linux.
    auto closed = ::close (handle->descriptor) == 0;
    handle->descriptor = -1;
    return closed && ! failed;
}

} // namespace krd
