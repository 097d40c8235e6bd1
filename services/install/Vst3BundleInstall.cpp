/*
 * Installs bundles in stages so that a failure can be undone. Copies go into a staging folder
 * first, then a plan of what will be replaced is written there, and only then do renames swap the
 * bundles in. The guard deletes the staging folder at the end, backups included, unless a failed
 * restore has set its keep flag. The order of copy, plan and swap matters, because the plan must
 * be on disk before the first installed bundle moves.
 */
#include "services/install/Vst3BundleInstall.h"

#include "platform/FileRename.h"
#include "platform/PathSafety.h"
#include "services/common/RandomName.h"
#include "services/install/CheckedCopy.h"
#include "services/install/Vst3BundleSearch.h"
#include "services/install/Vst3InstallRecovery.h"
#include "services/install/Vst3SwapPlan.h"

namespace krd
{

namespace
{
    const juce::String copyFailedText ("No se pudo preparar el plugin. Comprueba el espacio libre.");

    // The slow part, and the one that can run out of space, happens here while the installed
    // bundles are still untouched. Each destination is checked for links before its bundle is
    // copied.
    juce::Result copyIntoStaging (const juce::Array<juce::File>& bundles,
                                  const juce::File& vst3Folder,
                                  const juce::File& stagingFolder)
    {
        for (auto& bundle : bundles)
        {
            if (! isPathFreeOfReparsePoints (vst3Folder.getChildFile (bundle.getFileName())))
                return juce::Result::fail ("La ruta VST3 contiene un enlace simbolico.");

            if (! copyBundleChecked (bundle, Vst3SwapPlan::getStagedCopy (stagingFolder, bundle.getFileName())))
                return juce::Result::fail (copyFailedText);
        }

        return juce::Result::ok();
    }

    // Must run before the swap: replacesBundle records whether a bundle stood at the destination,
    // which the renames then change.
    Vst3SwapPlan makePlan (const juce::Array<juce::File>& bundles, const juce::File& vst3Folder)
    {
        Vst3SwapPlan plan;

        for (auto& bundle : bundles)
            plan.targets.push_back ({ bundle.getFileName(), vst3Folder.getChildFile (bundle.getFileName()).exists() });

        return plan;
    }

    // Follows the plan, so that what a kill leaves behind is what the plan says to undo.
    juce::Result swapIntoPlace (const Vst3SwapPlan& plan, const juce::File& vst3Folder, StagingGuard& guard)
    {
        juce::Array<juce::File> swapped;

        for (auto& target : plan.targets)
        {
            auto destination = vst3Folder.getChildFile (target.fileName);
            auto backup = Vst3SwapPlan::getBackup (guard.folder, target.fileName);

            // The old bundle moves out first to free the name for the new one. If that fails, this
            // target is unchanged and only the earlier ones need undoing.
            if (target.replacesBundle && ! renameWithoutCopying (destination, backup))
            {
                rollbackVst3Install (swapped, guard.folder, guard);
                return juce::Result::fail ("No se pudo sustituir el plugin. Cierra el DAW y reintenta.");
            }

            if (renameWithoutCopying (Vst3SwapPlan::getStagedCopy (guard.folder, target.fileName), destination))
            {
                swapped.add (destination);
                continue;
            }

            // This target is not yet in swapped, so the rollback would miss it and its backup is
            // put back here. Say A is in place and B fails: B's old bundle returns here, then the
            // rollback restores A. If the backup cannot return, the folder must stay, as it holds
            // the user's only copy.
            if (backup.exists() && ! renameWithoutCopying (backup, destination))
                guard.keep = true;

            rollbackVst3Install (swapped, guard.folder, guard);
            return juce::Result::fail ("No se pudo instalar el plugin. Cierra el DAW y reintenta.");
        }

        return juce::Result::ok();
    }
}

juce::Result installVst3Bundles (const juce::File& extractFolder, const ProductInfo& entry, const juce::File& vst3Folder)
{
    juce::Array<juce::File> bundles;
    auto found = findProductBundles (extractFolder, entry, bundles);

    if (found.failed())
        return found;

    if (! isPathFreeOfReparsePoints (vst3Folder) || vst3Folder.createDirectory().failed())
        return juce::Result::fail ("No se pudo crear la carpeta VST3 del usuario.");

    // Comes before this run's staging folder exists and before makePlan looks at what is
    // installed, so leftovers of an earlier run are not mixed up with either.
    recoverInterruptedVst3Installs (vst3Folder);

    // Being inside the VST3 folder lets the bundles be moved into place by rename, with no second
    // copy.
    auto stagingFolder = vst3Folder.getChildFile (".krd-stage-" + makeRandomHexName());

    if (stagingFolder.createDirectory().failed())
        return juce::Result::fail ("No se pudo preparar la instalacion VST3.");

    StagingGuard guard (stagingFolder);

    auto copied = copyIntoStaging (bundles, vst3Folder, stagingFolder);

    if (copied.failed())
        return copied;

    auto plan = makePlan (bundles, vst3Folder);

    if (! plan.writeTo (stagingFolder))
        return juce::Result::fail (copyFailedText);

    return swapIntoPlace (plan, vst3Folder, guard);
}

bool rollbackVst3Install (const juce::Array<juce::File>& swapped, const juce::File& stagingFolder, StagingGuard& guard)
{
    auto restored = true;

    for (int i = swapped.size(); --i >= 0;)
    {
        auto destination = swapped.getReference (i);
        auto backup = Vst3SwapPlan::getBackup (stagingFolder, destination.getFileName());

        // Moved back to its staged name (deleted with the folder) rather than deleted in place:
        // a delete that stops halfway would leave a broken bundle where the user's one belongs,
        // and a recovery reads the staged name as "not swapped in".
        if (! renameWithoutCopying (destination, Vst3SwapPlan::getStagedCopy (stagingFolder, destination.getFileName())))
        {
            // The destination is still occupied, so its backup cannot go back. The loop goes on to
            // restore the others.
            restored = false;
            continue;
        }

        // No backup means nothing was replaced, and moving the new bundle out was enough.
        if (backup.exists() && ! renameWithoutCopying (backup, destination))
            restored = false;
    }

    // Only ever set to true, so a failure already noted by swapIntoPlace is not lost when this
    // rollback succeeds.
    if (! restored)
        guard.keep = true;

    return restored;
}

} // namespace krd
