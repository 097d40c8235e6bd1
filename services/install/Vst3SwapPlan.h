#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace krd
{

/** What a VST3 installation is about to do, written into its staging folder before its first
    rename, so that whoever finds the folder after the installation was killed can finish the
    rollback: every bundle, in swap order, by its file name in the VST3 folder and whether a
    bundle of the user's stands there (it goes to a backup) or the name is new.

    Next to the plan the staging folder holds each new bundle under its file name + ".staged"
    until it is swapped in (without the ".vst3" extension, so that hosts scanning the VST3
    folder recursively do not load it) and each replaced bundle under its file name + ".backup".
*/
struct Vst3SwapPlan
{
    struct Target
    {
        juce::String fileName;
        bool replacesBundle = false;
    };

    std::vector<Target> targets;

    // Written through to the system, or false.
    bool writeTo (const juce::File& stagingFolder) const;

    // The plan of this folder; none when there is no plan, or one cut short while it was being
    // written, or one that is not a plan of ours.
    static std::optional<Vst3SwapPlan> readFrom (const juce::File& stagingFolder);

    static juce::File getPlanFile (const juce::File& stagingFolder);
    static juce::File getStagedCopy (const juce::File& stagingFolder, const juce::String& fileName);
    static juce::File getBackup (const juce::File& stagingFolder, const juce::String& fileName);

    /** Deletes a staging folder with everything in it: the backups first, then the plan, then
        the rest, so that a deletion cut short leaves neither backups without their plan nor a
        plan whose staged copies are half gone.
    */
    static bool deleteStagingFolder (const juce::File& stagingFolder);
};

} // namespace krd
