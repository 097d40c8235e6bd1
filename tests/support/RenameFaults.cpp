/*
 * Counts renameat2 calls and makes chosen ones fail or kill the process, by defining a function of
 * that name that stands in front of the C library's. The faults live in atomics shared by arm(),
 * disarm() and the interposed function, which forwards a call it doesn't stop.
 */
#include "tests/support/RenameFaults.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    std::atomic<int> callsSinceArmed { 0 };
    std::atomic<unsigned long long> failingCalls { 0 };
    std::atomic<int> killingCall { 0 };

    using RenameFunction = int (*) (int, const char*, int, const char*, unsigned int);

    RenameFunction realRename()
    {
        // RTLD_NEXT finds the definition after this program's own; calling renameat2 by name here
        // would recurse.
        static auto function = reinterpret_cast<RenameFunction> (dlsym (RTLD_NEXT, "renameat2"));
        return function;
    }
}

namespace krd::test
{

void RenameFaults::arm (const std::vector<int>& numbers, int killAt)
{
    disarm();

    // Call n is bit n - 1: numbers 1 and 3 give the mask 0b101.
    for (auto number : numbers)
        failingCalls |= 1ull << (number - 1);

    killingCall = killAt;
}

void RenameFaults::disarm()
{
    failingCalls = 0;
    killingCall = 0;
    callsSinceArmed = 0;
}

bool RenameFaults::runUntilKilled (const std::function<void()>& work, const std::vector<int>& failingCalls, int killingCall)
{
    auto child = fork();

    if (child < 0)
        return false;

    if (child == 0)
    {
        arm (failingCalls, killingCall);
        work();
        // _exit skips the exit handlers and stream buffers the child inherited from the parent.
        _exit (0);
    }

    int status = 0;
    return waitpid (child, &status, 0) == child && WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL;
}

} // namespace krd::test

// Interposes the C library's renameat2 for this program (the installer's renames call it by name).
extern "C" int renameat2 (int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    if (failingCalls != 0 || killingCall != 0)
    {
        // Failed calls count too, so a retry gets the next number.
        auto number = ++callsSinceArmed;

        if (number == killingCall)
            raise (SIGKILL);

        if (number <= 64 && (failingCalls & (1ull << (number - 1))) != 0)
        {
            errno = EACCES;
            return -1;
        }
    }

    return realRename() (fromFolder, from, toFolder, to, flags);
}
