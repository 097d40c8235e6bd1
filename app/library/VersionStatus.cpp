/*
 * Turns version texts into the install status a card shows. The offered version and each detected
 * one go through normaliseVersion first, so isVersionNewer gets only clean digit groups from
 * installStatus, and an empty text stands for a version that cannot be used. The loop over the
 * installations only gathers flags; the returns after it rank them.
 */
#include "app/library/VersionStatus.h"

namespace krd
{
namespace
{

// Empty parts count ("1..2" has three parts); an empty text has none.
juce::StringArray splitAtDots (const juce::String& version)
{
    return juce::StringArray::fromTokens (version, ".", "");
}

bool isNumericPart (const juce::String& part)
{
    return part.isNotEmpty() && part.containsOnly ("0123456789");
}

} // namespace

juce::String normaliseVersion (const juce::String& version)
{
    const auto trimmed = version.trim();
    const auto parts = splitAtDots (trimmed);

    // "3.0.18" passes with three parts; "3" has too few and "1.2.3.4.5" too many, so both give an
    // empty text.
    if (parts.size() < 2 || parts.size() > 4)
        return {};

    for (const auto& part : parts)
        if (! isNumericPart (part))
            return {};

    return trimmed;
}

bool isVersionNewer (const juce::String& a, const juce::String& b)
{
    const auto partsOfA = splitAtDots (a);
    const auto partsOfB = splitAtDots (b);

    // "1.10" is newer than "1.9" because 10 > 9 as integers, while "1.0" and "1.0.0" never differ
    // and fall through to false.
    for (int i = 0; i < juce::jmax (partsOfA.size(), partsOfB.size()); ++i)
    {
        const auto valueOfA = partsOfA[i].getIntValue();   // a missing part reads as empty, so 0
        const auto valueOfB = partsOfB[i].getIntValue();

        if (valueOfA != valueOfB)
            return valueOfA > valueOfB;
    }

    return false;
}

InstallStatus installStatus (const std::vector<InstalledItem>& installed, const juce::String& availableVersion,
                             bool ignoreApp)
{
    const auto available = normaliseVersion (availableVersion);
    bool counted = false;
    bool newerAvailable = false;
    bool versionUnknown = false;

    for (const auto& item : installed)
    {
        if (ignoreApp && item.format == "APP")
            continue;

        counted = true;
        const auto installedVersion = normaliseVersion (item.version);

        if (installedVersion.isEmpty())
            versionUnknown = true;
        else if (available.isNotEmpty() && isVersionNewer (available, installedVersion))
            newerAvailable = true;
    }

    if (! counted)
        return statusNotInstalled;

    // One outdated copy outweighs the rest: with 3.0.18 offered, a copy at 3.0.17 beside one of
    // unknown version gives an available update.
    if (newerAvailable)
        return statusUpdateAvailable;

    if (versionUnknown)
        return statusInstalledVersionUnknown;

    return available.isNotEmpty() ? statusUpToDate : statusAvailableVersionUnknown;
}

} // namespace krd
