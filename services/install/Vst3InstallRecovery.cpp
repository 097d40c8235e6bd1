#include "services/install/Vst3InstallRecovery.h"

#include "platform/FileRename.h"
#include "platform/PathSafety.h"

namespace krd
{

namespace
{
    const juce::String backupSuffix (".backup");

    bool holdsUnswappedBundles (const juce::File& stagingFolder)
    {
        for (auto& child : stagingFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
            if (! child.getFileName().endsWith (backupSuffix))
                return true;

        return false;
    }

    bool restoreBackup (const juce::File& backup, const juce::File& stagingFolder, const juce::File& vst3Folder)
    {
        auto name = backup.getFileName().dropLastCharacters (backupSuffix.length());
        auto destination = vst3Folder.getChildFile (name);

        if (destination.exists() && ! renameWithoutCopying (destination, stagingFolder.getChildFile (name)))
            return false;

        return renameWithoutCopying (backup, destination);
    }

    bool restoreBackups (const juce::File& stagingFolder, const juce::File& vst3Folder)
    {
        auto restored = true;

        for (auto& backup : stagingFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*" + backupSuffix))
            restored = restoreBackup (backup, stagingFolder, vst3Folder) && restored;

        return restored;
    }
}

void recoverInterruptedVst3Installs (const juce::File& vst3Folder)
{
    for (auto& stagingFolder : vst3Folder.findChildFiles (juce::File::findDirectories, false, ".krd-stage-*"))
    {
        if (! isPathFreeOfReparsePoints (stagingFolder))
            continue;

        if (! holdsUnswappedBundles (stagingFolder) || restoreBackups (stagingFolder, vst3Folder))
            stagingFolder.deleteRecursively();
    }
}

} // namespace krd
