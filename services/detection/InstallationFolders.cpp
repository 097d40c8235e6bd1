/*
 * Builds the search roots from environment variables, then fills in the children of those that
 * hold VST3 bundles. The order of the roots decides the order of detection results: common VST3,
 * user VST3, then the program folders. A root is added whether or not its folder exists; a missing
 * one simply lists no children.
 */
#include "services/detection/InstallationFolders.h"

#include "services/detection/UserVst3Folder.h"

#include <algorithm>

namespace krd
{
namespace
{

juce::String readVariable (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {});
}

// A variable that is unset, empty or not an absolute path names no root.
void addRoot (std::vector<InstallationFolders::Root>& roots, const juce::String& variable, const juce::String& subfolder, bool holdsVst3)
{
    if (variable.isEmpty() || ! juce::File::isAbsolutePath (variable))
        return;

    roots.push_back ({ juce::File (variable).getChildFile (subfolder), holdsVst3, {} });
}

// Sorted, so that two scans of an unchanged folder give the same list.
std::vector<InstallationFolders::Vst3Child> listVst3Children (const juce::File& folder)
{
    // Files and folders both count, as a plug-in may be a single module or a bundle folder;
    // subfolders are not entered.
    auto children = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*.vst3",
                                           juce::File::FollowSymlinks::yes);
    std::sort (children.begin(), children.end());

    std::vector<InstallationFolders::Vst3Child> listed;
    listed.reserve ((size_t) children.size());

    for (auto& child : children)
        listed.push_back ({ child.getFileNameWithoutExtension(), child });

    return listed;
}

} // namespace

InstallationFolders listInstallationFolders()
{
    // In a 32-bit process on 64-bit Windows, CommonProgramFiles names the x86 folder; the W6432
    // variable names the 64-bit one, so it is asked first.
    auto commonFiles = readVariable ("CommonProgramW6432");

    if (commonFiles.isEmpty())
        commonFiles = readVariable ("CommonProgramFiles");

    const auto localAppData = readVariable ("LOCALAPPDATA");

    InstallationFolders listing;
    auto& roots = listing.roots;
    addRoot (roots, commonFiles, "VST3", true);

    if (const auto userFolder = userVst3Folder(); userFolder != juce::File())
        roots.push_back ({ userFolder, true, {} });

    // Both variables may name the same folder, so the list can hold it twice; addExecutables skips
    // paths it already has.
    addRoot (roots, readVariable ("ProgramW6432"), {}, false);
    addRoot (roots, readVariable ("ProgramFiles"), {}, false);
    addRoot (roots, localAppData, "Programs", false);

    for (auto& root : roots)
        if (root.holdsVst3)
            root.vst3Children = listVst3Children (root.folder);

    return listing;
}

} // namespace krd
