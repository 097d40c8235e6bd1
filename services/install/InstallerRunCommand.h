#pragma once

#include "platform/ProcessLauncher.h"

#include <juce_core/juce_core.h>

namespace krd
{

// The log an installer writes: its sibling named after it + "-install.log".
juce::File getInstallerLogFile (const juce::File& installer);

/** The silent command for an installer, run from its own folder: an MSI through msiexec with
    elevation and a verbose log, anything else as an Inno Setup installer with its log.
*/
ProcessLaunch buildInstallerCommand (const juce::File& installer);

} // namespace krd
