#include "app/settings/JobExitCancel.h"

namespace krd
{

JobExitCancel::JobExitCancel()
    : job (juce::ThreadPoolJob::getCurrentThreadPoolJob())
{
    if (job == nullptr)
        return;

    job->addListener (this);

    // The request to stop may have come before the listener was there.
    if (job->shouldExit())
        cancel.cancel();
}

JobExitCancel::~JobExitCancel()
{
    if (job != nullptr)
        job->removeListener (this);
}

void JobExitCancel::exitSignalSent()
{
    cancel.cancel();
}

} // namespace krd
