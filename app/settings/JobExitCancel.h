#pragma once

#include "services/update/UpdateCancel.h"

#include <juce_core/juce_core.h>

namespace krd
{

/** Cancels an update job when its thread pool asks it to stop: the main component's destructor
    interrupts the backend pool's jobs and then waits for them, and an update's stream is its
    own, not the shared client's. Made on the job's thread, for as long as the job runs.
*/
class JobExitCancel : private juce::Thread::Listener
{
public:
    JobExitCancel();
    ~JobExitCancel() override;

    UpdateCancel* get() noexcept { return &cancel; }

private:
    void exitSignalSent() override;

    UpdateCancel cancel;
    juce::ThreadPoolJob* const job;

    JUCE_DECLARE_NON_COPYABLE (JobExitCancel)
};

} // namespace krd
