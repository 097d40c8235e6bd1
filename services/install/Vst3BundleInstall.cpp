#include "services/install/Vst3BundleInstall.h"

#include "platform/FileRename.h"
#include "platform/PathSafety.h"
#include "services/common/RandomName.h"
#include "services/install/Vst3BundleSearch.h"
#include "services/install/Vst3InstallRecovery.h"

namespace krd
{

namespace
{
    juce::File getBackupFile (const juce::File& stagingFolder, const juce::File& destination)
    {
        return stagingFolder.getChildFile (destination.getFileName() + ".backup");
    }

    bool copyBundle (const juce::File& bundle, const juce::File& target)
    {
        return bundle.isDirectory() ? bundle.copyDirectoryTo (target) : bundle.copyFileTo (target);
    }

    juce::Result copyIntoStaging (const juce::Array<juce::File>& bundles,
                                  const juce::File& vst3Folder,
                                  const juce::File& stagingFolder)
    {
        for (auto& bundle : bundles)
        {
            if (! isPathFreeOfReparsePoints (vst3Folder.getChildFile (bundle.getFileName())))
                return juce::Result::fail ("La ruta VST3 contiene un enlace simbolico.");

            if (! copyBundle (bundle, stagingFolder.getChildFile (bundle.getFileName())))
                return juce::Result::fail ("No se pudo preparar el plugin. Comprueba el espacio libre.");
        }

        return juce::Result::ok();
    }

    juce::Result swapIntoPlace (const juce::Array<juce::File>& bundles,
                                const juce::File& vst3Folder,
                                StagingGuard& guard)
    {
        juce::Array<juce::File> swapped;

        for (auto& bundle : bundles)
        {
            auto destination = vst3Folder.getChildFile (bundle.getFileName());
            auto backup = getBackupFile (guard.folder, destination);

            if (destination.exists() && ! renameWithoutCopying (destination, backup))
            {
                rollbackVst3Install (swapped, guard.folder, guard);
                return juce::Result::fail ("No se pudo sustituir el plugin. Cierra el DAW y reintenta.");
            }

            if (renameWithoutCopying (guard.folder.getChildFile (bundle.getFileName()), destination))
            {
                swapped.add (destination);
                continue;
            }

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

    recoverInterruptedVst3Installs (vst3Folder);

    auto stagingFolder = vst3Folder.getChildFile (".krd-stage-" + makeRandomHexName());

    if (stagingFolder.createDirectory().failed())
        return juce::Result::fail ("No se pudo preparar la instalacion VST3.");

    StagingGuard guard (stagingFolder);

    auto copied = copyIntoStaging (bundles, vst3Folder, stagingFolder);

    if (copied.failed())
        return copied;

    return swapIntoPlace (bundles, vst3Folder, guard);
}

bool rollbackVst3Install (const juce::Array<juce::File>& swapped, const juce::File& stagingFolder, StagingGuard& guard)
{
    auto restored = true;

    for (int i = swapped.size(); --i >= 0;)
    {
        auto destination = swapped.getReference (i);
        auto backup = getBackupFile (stagingFolder, destination);

        // Moved aside into the staging folder (deleted with it) rather than deleted in place:
        // a delete that stops halfway would leave a broken bundle where the user's one belongs.
        if (! renameWithoutCopying (destination, stagingFolder.getChildFile (destination.getFileName())))
        {
            restored = false;
            continue;
        }

        if (backup.exists() && ! renameWithoutCopying (backup, destination))
            restored = false;
    }

    if (! restored)
        guard.keep = true;

    return restored;
}

} // namespace krd
