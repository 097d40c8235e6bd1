#pragma once

#include <functional>
#include <vector>

namespace krd::test
{

/** Fault injection for the renames of a test program: every call of renameat2() (the one the
    installer's moves end in) is counted from the moment a fault is armed, and the chosen call
    fails with EACCES, or kills the process with SIGKILL before it renames anything. Running as
    root, a test cannot make a rename fail through permissions.
*/
class RenameFaults
{
public:
    // Calls are numbered from 1 (at most 64 can fail); 0 kills at none.
    static void arm (const std::vector<int>& failingCalls, int killingCall = 0);
    static void disarm();

    /** Runs `work` in a child process armed with these faults, as an installation the user's
        computer cut short; true when the child was killed at the chosen call.
    */
    static bool runUntilKilled (const std::function<void()>& work, const std::vector<int>& failingCalls, int killingCall);
};

} // namespace krd::test
