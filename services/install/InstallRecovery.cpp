#include "services/install/InstallRecovery.h"

#include "services/detection/UserVst3Folder.h"
#include "services/download/DownloadsFolder.h"
#include "services/download/StreamToFile.h"
#include "services/install/Vst3InstallRecovery.h"
#include "services/install/ZipExtraction.h"

namespace krd
{

namespace
{
    // Packages go into the downloads folder itself, into "Nembra-FX-Pro" and into "Club/<slug>"
    // and "Free/<slug>": two levels down. Links are not followed, so nothing outside is touched.
    void removeLeftoversBelow (const juce::File& folder, int levelsBelow)
    {
        removeUnfinishedDownloads (folder);
        removeUnfinishedExtractions (folder);

        if (levelsBelow == 0)
            return;

        for (auto& child : folder.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
            if (! child.isSymbolicLink() && ! isExtractionFolder (child))
                removeLeftoversBelow (child, levelsBelow - 1);
    }
}

void recoverInterruptedInstalls()
{
    recoverInterruptedVst3Installs (userVst3Folder());
    removeDownloadLeftovers (getDownloadsFolder());
}

void removeDownloadLeftovers (const juce::File& downloadsFolder)
{
    removeLeftoversBelow (downloadsFolder, 2);
}

} // namespace krd
