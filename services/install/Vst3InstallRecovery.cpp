/*
 * Works out from the file names in a staging folder how far the swap got, then either accepts it
 * or renames everything back. Besides the plan no progress is recorded: a missing staged copy is
 * the sign that its bundle was swapped in. recover() settles one folder and deletes it only on
 * success, so a failed rollback can be tried again on the next run.
 */
#include "services/install/Vst3InstallRecovery.h"

#include "platform/FileRename.h"
#include "platform/PathSafety.h"
#include "services/install/Vst3SwapPlan.h"

#include <algorithm>

namespace krd
{

namespace
{
    bool holdsBackups (const juce::File& stagingFolder)
    {
        return ! stagingFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*.backup").isEmpty();
    }

    bool wasSwappedIn (const Vst3SwapPlan::Target& target, const juce::File& stagingFolder)
    {
        return ! Vst3SwapPlan::getStagedCopy (stagingFolder, target.fileName).exists();
    }

    // Can be repeated after being stopped halfway: once the new bundle is back under its staged
    // name, wasSwappedIn() is false and just the backup's rename remains.
    bool rollBackTarget (const Vst3SwapPlan::Target& target, const juce::File& stagingFolder, const juce::File& vst3Folder)
    {
        auto destination = vst3Folder.getChildFile (target.fileName);
        auto backup = Vst3SwapPlan::getBackup (stagingFolder, target.fileName);

        if (wasSwappedIn (target, stagingFolder))
        {
            // Its backup is gone: the new bundle stays rather than leave nothing in its place.
            if (target.replacesBundle && ! backup.exists())
                return false;

            // The new bundle has to free the name before the backup can be renamed to it.
            if (destination.exists()
                && ! renameWithoutCopying (destination, Vst3SwapPlan::getStagedCopy (stagingFolder, target.fileName)))
                return false;
        }

        return ! backup.exists() || renameWithoutCopying (backup, destination);
    }

    bool rollBack (const Vst3SwapPlan& plan, const juce::File& stagingFolder, const juce::File& vst3Folder)
    {
        auto restored = true;

        // rollBackTarget() is called before `restored` is looked at, so a bundle that fails does
        // not keep the others from being restored.
        for (auto target = plan.targets.rbegin(); target != plan.targets.rend(); ++target)
            restored = rollBackTarget (*target, stagingFolder, vst3Folder) && restored;

        return restored;
    }

    bool isFinished (const Vst3SwapPlan& plan, const juce::File& stagingFolder)
    {
        return std::all_of (plan.targets.begin(), plan.targets.end(),
                            [&] (const Vst3SwapPlan::Target& target) { return wasSwappedIn (target, stagingFolder); });
    }

    void recover (const juce::File& stagingFolder, const juce::File& vst3Folder)
    {
        auto plan = Vst3SwapPlan::readFrom (stagingFolder);

        // With two bundles, one staged copy gone and one left, isFinished() is false and both are
        // rolled back. A plan without targets counts as finished.
        if (plan ? isFinished (*plan, stagingFolder) || rollBack (*plan, stagingFolder, vst3Folder)
                 : ! holdsBackups (stagingFolder))
            Vst3SwapPlan::deleteStagingFolder (stagingFolder);
    }
}

void recoverInterruptedVst3Installs (const juce::File& vst3Folder)
{
    if (! vst3Folder.isDirectory())
        return;

    for (auto& stagingFolder : vst3Folder.findChildFiles (juce::File::findDirectories, false, ".krd-stage-*"))
        if (isPathFreeOfReparsePoints (stagingFolder))
            recover (stagingFolder, vst3Folder);
}

} // namespace krd
