#pragma once

#include "services/install/InstallOutcome.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace krd
{

// How long an installer is waited for before it is left to finish on its own: 20 minutes.
constexpr double installerWaitLimitMs = 1200000.0;

/** Runs an MSI package or an Inno Setup installer silently and waits for it, at most
    `waitLimitMs` or until `cancel` (may be empty) returns true; an EXE without the Inno Setup
    marker is never started. Sets `outcome.rebootRequired` when the installer asks for a restart.
*/
juce::Result runInstaller (const juce::File& installer,
                           InstallOutcome& outcome,
                           std::function<bool()> cancel,
                           double waitLimitMs = installerWaitLimitMs);

// True when the first 8 MiB of `file` hold the Inno Setup data marker.
bool isInnoSetupInstaller (const juce::File& file);

} // namespace krd
