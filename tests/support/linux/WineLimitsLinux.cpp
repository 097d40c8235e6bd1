/*
 * A native Linux build never runs under Wine, so KRD_SKIP_UNDER_WINE skips nothing.
 */
#include "tests/support/WineLimits.h"

namespace krd::test
{

bool isRunningUnderWine()
{
    return false;
}

} // namespace krd::test
