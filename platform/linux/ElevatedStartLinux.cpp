#include "platform/ElevatedStart.h"
#include "platform/linux/ChildSpawnSettings.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace krd
{

struct ElevatedStart::Held
{
    int descriptor = -1;
    juce::int64 size = 0;
    juce::int64 position = 0;
};

namespace
{
    // The child starts the held file through its own descriptor table, from this slot.
    int slotFor (int descriptor)
    {
        return descriptor == 3 ? 4 : 3;
    }

    // Nobody waits for the installer; this collects its exit status so that it leaves no zombie.
    void reapWhenItEnds (pid_t child)
    {
        std::thread ([child]
                     {
                         int status = 0;
                         while (waitpid (child, &status, 0) < 0 && errno == EINTR) {}
                     }).detach();
    }
}

ElevatedStart::ElevatedStart (const juce::File& programToStart)
    : program (programToStart), held (std::make_unique<Held>())
{
    held->descriptor = open (program.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    struct stat info;

    if (held->descriptor >= 0 && fstat (held->descriptor, &info) == 0 && S_ISREG (info.st_mode))
    {
        held->size = (juce::int64) info.st_size;
        return;
    }

    if (held->descriptor >= 0)
        close (held->descriptor);

    held->descriptor = -1;
}

ElevatedStart::~ElevatedStart()
{
    if (held->descriptor >= 0)
        close (held->descriptor);
}

bool ElevatedStart::openedOk() const noexcept
{
    return held->descriptor >= 0;
}

// There is no elevation here: the program runs as a child with our own rights. A downloaded file
// carries no execute permission, so the held file gets the owner's first.
bool ElevatedStart::start()
{
    struct stat info;

    if (! openedOk() || fstat (held->descriptor, &info) != 0
        || fchmod (held->descriptor, (info.st_mode & 07777) | S_IXUSR) != 0)
        return false;

    const auto slot = slotFor (held->descriptor);
    const auto heldPath = "/proc/self/fd/" + std::to_string (slot);
    auto name = program.getFullPathName().toStdString();
    char* argv[] = { name.data(), nullptr };

    ChildSpawnSettings settings (program.getParentDirectory(), held->descriptor, slot);
    pid_t child = 0;

    if (posix_spawn (&child, heldPath.c_str(), settings.getActions(), settings.getAttributes(), argv, environ) != 0)
        return false;

    reapWhenItEnds (child);
    return true;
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
    if (! openedOk() || maxBytesToRead <= 0)
        return 0;

    ssize_t count = 0;

    do
        count = ::read (held->descriptor, destBuffer, (size_t) maxBytesToRead);
    while (count < 0 && errno == EINTR);

    if (count <= 0)
        return 0;

    held->position += count;
    return (int) count;
}

juce::int64 ElevatedStart::getPosition()
{
    return held->position;
}

bool ElevatedStart::setPosition (juce::int64 newPosition)
{
    if (! openedOk() || lseek (held->descriptor, (off_t) newPosition, SEEK_SET) < 0)
        return false;

    held->position = newPosition;
    return true;
}

} // namespace krd
