#pragma once

#include <gtest/gtest.h>

namespace krd::test
{

/** True when the Windows test program runs under Wine (its ntdll exports wine_get_version). */
bool isRunningUnderWine();

// What Wine's WinINet does not do, shown by a bare WinINet program: the cases that need it are
// skipped there, and only there.
constexpr const char* wineIgnoresCancel =
    "Wine's WinINet: closing a request handle from another thread does not end a blocked exchange";
constexpr const char* wineIgnoresReceiveTimeout =
    "Wine's WinINet ignores receive time-outs, so a stalled exchange is not bounded";
constexpr const char* wineTakesAHangUpForAReply =
    "Wine's WinINet takes a connection closed without a reply for a reply of status 0";

} // namespace krd::test

// Skips the rest of the current test under Wine, giving the limit as the reason.
#define KRD_SKIP_UNDER_WINE(limit) \
    if (::krd::test::isRunningUnderWine()) GTEST_SKIP() << (limit)
