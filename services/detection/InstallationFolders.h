#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krd
{

/** The folders that detection searches, in search order, with the "*.vst3" children of each
    VST3 folder listed once: a whole library is matched against one look at each folder.
*/
struct InstallationFolders
{
    struct Vst3Child
    {
        juce::String name;   // without the extension, as the catalogue's file names are
        juce::File file;
    };

    struct Root
    {
        juce::File folder;
        bool holdsVst3 = false;
        std::vector<Vst3Child> vst3Children;   // sorted by path; empty for the program-files roots
    };

    std::vector<Root> roots;
};

/** Reads the roots from the environment as they are now and lists the VST3 folders. */
InstallationFolders listInstallationFolders();

} // namespace krd
