/*
 * Detects Wine by looking in ntdll for an export that Windows itself lacks.
 */
#include "tests/support/WineLimits.h"

#include <windows.h>

namespace krd::test
{

bool isRunningUnderWine()
{
    // Initialised once, thread-safely, on the first call; later calls reuse the result.
    static const bool underWine = [] {
        auto ntdll = GetModuleHandleW (L"ntdll.dll");
        return ntdll != nullptr && GetProcAddress (ntdll, "wine_get_version") != nullptr;
    }();

    return underWine;
}

} // namespace krd::test
