#include "app/settings/JobExitCancel.h"

#include <gtest/gtest.h>

#include <atomic>

namespace krd::test
{
namespace
{

// The window's destructor interrupts the backend pool's jobs and waits for them without a limit:
// an update job must see that as its cancel, or the wait never ends.
TEST (JobExitCancel, ThePoolsRequestToStopCancelsTheJob)
{
    juce::ThreadPool pool (1);
    std::atomic<bool> started { false }, cancelled { false };

    pool.addJob ([&]
    {
        JobExitCancel cancel;
        started = true;

        while (! cancel.get()->isCancelled())
            juce::Thread::sleep (1);

        cancelled = true;
    });

    while (! started)
        juce::Thread::sleep (1);

    pool.removeAllJobs (true, -1);
    EXPECT_TRUE (cancelled);
}

TEST (JobExitCancel, OutsideAPoolNothingCancels)
{
    JobExitCancel cancel;
    EXPECT_FALSE (cancel.get()->isCancelled());
}

} // namespace
} // namespace krd::test
