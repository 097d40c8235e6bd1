#include "platform/ElevatedStart.h"

#include <windows.h>
#include <shellapi.h>

namespace krd
{

struct ElevatedStart::Held
{
    HANDLE file = INVALID_HANDLE_VALUE;
    juce::int64 size = 0;
    juce::int64 position = 0;
};

// Shared for reading only: while the handle is open, nobody can write, rename or delete the file
// (and NTFS renames no folder above an open file), so the path started names the bytes read.
ElevatedStart::ElevatedStart (const juce::File& programToStart)
    : program (programToStart), held (std::make_unique<Held>())
{
    held->file = CreateFileW (program.getFullPathName().toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    LARGE_INTEGER size {};

    if (held->file != INVALID_HANDLE_VALUE && GetFileType (held->file) == FILE_TYPE_DISK
        && GetFileSizeEx (held->file, &size))
    {
        held->size = (juce::int64) size.QuadPart;
        return;
    }

    if (held->file != INVALID_HANDLE_VALUE)
        CloseHandle (held->file);

    held->file = INVALID_HANDLE_VALUE;
}

ElevatedStart::~ElevatedStart()
{
    if (held->file != INVALID_HANDLE_VALUE)
        CloseHandle (held->file);
}

bool ElevatedStart::openedOk() const noexcept
{
    return held->file != INVALID_HANDLE_VALUE;
}

// The elevation prompt comes with the "runas" verb; ShellExecuteW reports success with a value
// above 32, and a declined prompt or a refused file with 32 or less. It returns once the
// program has been created, which reads the file while our handle still holds it.
bool ElevatedStart::start()
{
    if (! openedOk())
        return false;

    const auto path = program.getFullPathName();
    const auto started = ShellExecuteW (nullptr, L"runas", path.toWideCharPointer(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR> (started) > 32;
}

juce::int64 ElevatedStart::getTotalLength()
{
    return held->size;
}

bool ElevatedStart::isExhausted()
{
    return held->position >= held->size;
}

int ElevatedStart::read (void* destBuffer, int maxBytesToRead)
{
    DWORD count = 0;

    if (! openedOk() || maxBytesToRead <= 0
        || ! ReadFile (held->file, destBuffer, (DWORD) maxBytesToRead, &count, nullptr))
        return 0;

    held->position += (juce::int64) count;
    return (int) count;
}

juce::int64 ElevatedStart::getPosition()
{
    return held->position;
}

bool ElevatedStart::setPosition (juce::int64 newPosition)
{
    LARGE_INTEGER distance {};
    distance.QuadPart = newPosition;

    if (! openedOk() || ! SetFilePointerEx (held->file, distance, nullptr, FILE_BEGIN))
        return false;

    held->position = newPosition;
    return true;
}

} // namespace krd
