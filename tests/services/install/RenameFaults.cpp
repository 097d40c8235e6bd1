/*
 * Makes chosen rename calls of this process fail or kill it: arm and disarm set shared atomics,
 * which the interposed rename reads before passing a call on to the C library.
 */
#include "tests/services/install/RenameFaults.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>

namespace
{
    std::atomic<int> callsSinceArmed { 0 };
    std::atomic<unsigned long long> failingCalls { 0 };
    std::atomic<int> killingCall { 0 };

    using RenameFunction = int (*) (const char*, const char*);

    RenameFunction realRename()
    {
        // RTLD_NEXT skips the rename defined below, which would otherwise call itself without end.
        static auto function = reinterpret_cast<RenameFunction> (dlsym (RTLD_NEXT, "rename"));
        return function;
    }
}

namespace krd::test
{

void RenameFaults::arm (const std::vector<int>& numbers, int killAt)
{
    disarm();

    // Call numbers start at 1 and must not exceed 64: { 4, 5 } sets bits 3 and 4, which gives 24.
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

} // namespace krd::test

// Interposes the C library's rename for this program (libstdc++ and JUCE call it by name).
extern "C" int rename (const char* from, const char* to)
{
    if (failingCalls != 0 || killingCall != 0)
    {
        auto number = ++callsSinceArmed;

        if (number == killingCall)
            raise (SIGKILL);

        if (number <= 64 && (failingCalls & (1ull << (number - 1))) != 0)
        {
            errno = EACCES;
            return -1;
        }
    }

    return realRename() (from, to);
}
