/*
 * Pins down how version texts are cleaned, compared and turned into an install status, with one
 * table of cases per function. A text that normaliseVersion rejects becomes empty, and the status
 * table shows such a version counting as unknown on either side. The loops use EXPECT and print
 * the case, so one failure does not hide the others.
 */
#include "app/library/VersionStatus.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{

// Blanks, tabs and line ends around the text are dropped, but one inside it rejects the whole
// text. Accepted groups are kept as written: "007.0" keeps its zeros.
TEST (NormaliseVersion, KeepsTwoToFourGroupsOfDigitsOnly)
{
    const std::pair<const char*, const char*> cases[] = {
        { " 1.2.3 ", "1.2.3" },
        { "\t2.0\n", "2.0" },
        { "10.2.33.4", "10.2.33.4" },
        { "007.0", "007.0" },
        { "10.2.33.4.1", "" },
        { "3", "" },
        { "", "" },
        { "   ", "" },
        { "v1.2", "" },
        { "1..2", "" },
        { "1.2.", "" },
        { ".1.2", "" },
        { "1.2-beta", "" },
        { "1.2 .3", "" },
        { "-1.2", "" },
        { "1.2.3.4.", "" },
    };

    for (const auto& [input, expected] : cases)
        EXPECT_EQ (normaliseVersion (input), expected) << "'" << input << "'";
}

// "1.10" is newer than "1.9" because 10 > 9, though it sorts lower as text. A missing part counts
// as 0, so "2.0" and "2.0.0" are equal and neither is newer.
TEST (IsVersionNewer, ComparesDottedPartsAsIntegers)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool newer;
    };

    const Case cases[] = {
        { "1.10", "1.9", true },
        { "1.9", "1.10", false },
        { "2.0.1", "2.0", true },
        { "2.0", "2.0.1", false },
        { "2.0", "2.0.0", false },
        { "1.2", "1.2.0", false },
        { "1.2.0", "1.2", false },
        { "3.0.18", "3.0.17", true },
        { "3.0.18", "3.0.18", false },
        { "", "", false },
        { "1.0", "", true },
        { "", "0.0.1", false },
        { "1.2b", "1.2", false },
        { "10.0", "9.99.99", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isVersionNewer (c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

// The file stays empty because the expected statuses follow from format and version alone.
InstalledItem item (const char* format, const char* version)
{
    return { format, version, juce::File() };
}

// The cases fix an order of precedence: nothing installed, then any outdated item, then an unknown
// installed version, then an unknown available one, and up to date only when none of these holds.
TEST (InstallStatus, FollowsTheInstalledAndAvailableVersions)
{
    struct Case
    {
        const char* what;
        std::vector<InstalledItem> installed;
        const char* available;
        // Leaves APP items out before the status is chosen. With APP 1.0.0 and VST3 2.0.0 against
        // 2.0.0 the result is up to date when set and update available when not.
        bool ignoreApp;
        InstallStatus expected;
    };

    // An installed 2.1 against an available 2.0.9 is up to date: a lower available version is
    // never offered as an update.
    const Case cases[] = {
        { "nothing installed", {}, "2.0.0", false, statusNotInstalled },
        { "one of two outdated", { item ("VST3", "1.0.0"), item ("VST3", "2.0.0") }, "2.0.0", false, statusUpdateAvailable },
        { "version a word", { item ("VST3", "beta") }, "2.0.0", false, statusInstalledVersionUnknown },
        { "version empty", { item ("VST3", "") }, "2.0.0", false, statusInstalledVersionUnknown },
        { "newer wins over unknown", { item ("VST3", ""), item ("APP", "1.0") }, "2.0.0", false, statusUpdateAvailable },
        { "no available version", { item ("VST3", "2.0.0") }, "", false, statusAvailableVersionUnknown },
        { "available not numeric", { item ("VST3", "2.0.0") }, "v2", false, statusAvailableVersionUnknown },
        { "unknown without available", { item ("VST3", "") }, "", false, statusInstalledVersionUnknown },
        { "up to date", { item ("VST3", "2.0.0") }, "2.0.0", false, statusUpToDate },
        { "up to date, padded texts", { item ("VST3", " 2.0 ") }, " 2.0.0 ", false, statusUpToDate },
        { "installed newer than available", { item ("VST3", "2.1") }, "2.0.9", false, statusUpToDate },
        { "only an application, ignored", { item ("APP", "1.0.0") }, "2.0.0", true, statusNotInstalled },
        { "outdated application ignored", { item ("APP", "1.0.0"), item ("VST3", "2.0.0") }, "2.0.0", true, statusUpToDate },
        { "outdated application counted", { item ("APP", "1.0.0"), item ("VST3", "2.0.0") }, "2.0.0", false, statusUpdateAvailable },
        { "member formats are not APP", { item ("KRD Valdor VST3", "1.0") }, "1.1", true, statusUpdateAvailable },
    };

    for (const auto& c : cases)
        EXPECT_EQ (installStatus (c.installed, c.available, c.ignoreApp), c.expected) << c.what;
}

} // namespace
} // namespace krd
