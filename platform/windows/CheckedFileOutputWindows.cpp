/*
 * Writes a file through a Win32 handle and remembers a failed write, so that closing gives one
 * verdict on the whole output. After a failure further writes are refused. The destructor also
 * closes, but its result is lost: call close to learn it.
 */
#include "platform/CheckedFileOutput.h"

#include <windows.h>

namespace krd
{

struct CheckedFileOutput::Handle
{
    HANDLE file = INVALID_HANDLE_VALUE;
};

CheckedFileOutput::CheckedFileOutput (const juce::File& file)
    : handle (std::make_unique<Handle>())
{
    // Empties an existing file; share mode 0 keeps others from opening it meanwhile.
    handle->file = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

CheckedFileOutput::~CheckedFileOutput()
{
    close();
}

bool CheckedFileOutput::openedOk() const
{
    return handle->file != INVALID_HANDLE_VALUE;
}

bool CheckedFileOutput::write (const void* data, size_t size)
{
    if (! openedOk() || failed)
        return false;

    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        // WriteFile counts in 32 bits: 2.5 GiB goes out as 1, 1 and 0.5 GiB.
        auto chunk = (DWORD) juce::jmin (size, (size_t) 1 << 30);
        DWORD written = 0;

        if (! WriteFile (handle->file, bytes, chunk, &written, nullptr) || written == 0)
        {
            failed = true;
            return false;
        }

        bytes += written;
        size -= written;
    }

    return true;
}

bool CheckedFileOutput::close()
{
    if (! openedOk())
        return false;

    auto closed = CloseHandle (handle->file) != 0;
    // A second close, such as the destructor's, then does nothing and returns false.
    handle->file = INVALID_HANDLE_VALUE;
    return closed && ! failed;
}

} // namespace krd
