#pragma once

#include "services/detection/InstalledItem.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace krd
{

// What a product card says about its installations.
enum InstallStatus
{
    statusNotInstalled = 0,
    statusInstalledVersionUnknown = 1,
    statusAvailableVersionUnknown = 2,
    statusUpdateAvailable = 3,
    statusUpToDate = 4
};

// The trimmed text when it is two to four dot-separated groups of digits; otherwise empty.
juce::String normaliseVersion (const juce::String& version);

// Compares dotted parts as integers, a missing part counting 0; the first difference decides.
bool isVersionNewer (const juce::String& a, const juce::String& b);

// The status of a product from its installations and the version the server offers. With ignoreApp
// the stand-alone application entries do not count.
InstallStatus installStatus (const std::vector<InstalledItem>& installed, const juce::String& availableVersion,
                             bool ignoreApp);

} // namespace krd
