#include "tests/support/windows/WineStartRetry.h"

#include <windows.h>

#include <cstdio>

namespace krd::test
{

bool startRetryingWineFailures (const std::function<bool()>& start)
{
    constexpr int attempts = 3;

    for (int attempt = 1;; ++attempt)
    {
        if (start())
            return true;

        const auto error = GetLastError();

        if (error != ERROR_INTERNAL_ERROR || attempt == attempts)
        {
            SetLastError (error);
            return false;
        }

        std::fprintf (stderr, "Wine failed to create a process (Windows error %lu); starting it again\n", error);
    }
}

} // namespace krd::test
