#pragma once

namespace krd
{

// What an installation left for its caller: whether it succeeded, whether Windows must restart,
// and whether a failed one still needs its package: the installer may still be running from it,
// or the user is sent to open it by hand.
struct InstallOutcome
{
    bool installed = false;
    bool rebootRequired = false;
    bool packageStillNeeded = false;
};

} // namespace krd
