#pragma once

#include "services/catalogue/ProductInfo.h"
#include "services/install/InstallOutcome.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace krd
{

/** Installs a downloaded package without further questions: a ZIP is checked and extracted
    next to it, then its one installer is run, or, when it holds none, the product's VST3
    bundles go into the user VST3 folder; an EXE (Inno Setup) or MSI is run silently and waited
    for. Blocking; runs on a worker thread. `outcome` is reset first; `cancel` (may be empty) is
    polled at the start, after a ZIP of bundles is extracted, and while an installer runs.
*/
juce::Result installPackage (const juce::File& package,
                             const ProductInfo& entry,
                             InstallOutcome& outcome,
                             std::function<bool()> cancel);

} // namespace krd
