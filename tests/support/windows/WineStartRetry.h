#pragma once

#include <functional>

namespace krd::test
{

/** Runs a start of a Windows process (a call that returns false and leaves the Windows error on
    failure) and runs it again when Wine's process creation failed internally. Wine reports
    ERROR_INTERNAL_ERROR when the new process ended before it had started, now and then on a loaded
    machine, for a trivial program as well; no program of ours has run then. Every other failure
    is returned at once.
*/
bool startRetryingWineFailures (const std::function<bool()>& start);

} // namespace krd::test
