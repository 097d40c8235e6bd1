#pragma once

namespace krd
{

// What an installation left for its caller: whether it succeeded, and whether Windows must restart.
struct InstallOutcome
{
    bool installed = false;
    bool rebootRequired = false;
};

} // namespace krd
