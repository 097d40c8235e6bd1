#pragma once

#include "platform/ProcessLauncher.h"
#include "services/install/InstallOutcome.h"

#include <juce_core/juce_core.h>

namespace krd
{

/** Judges how an installer run ended: exit code 0 succeeds, 3010 succeeds and asks for a
    restart (sets `outcome.rebootRequired`), any other code fails naming the code and `log`;
    a program that could not be started or waited for fails with the reason.
*/
juce::Result judgeInstallerRun (const ProcessWaitResult& run, const juce::File& log, InstallOutcome& outcome);

} // namespace krd
