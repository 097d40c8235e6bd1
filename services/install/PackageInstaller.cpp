#include "services/install/PackageInstaller.h"

#include "services/detection/UserVst3Folder.h"
#include "services/install/InstallerRun.h"
#include "services/install/Vst3BundleInstall.h"
#include "services/install/ZipExtraction.h"

namespace krd
{

namespace
{
    const juce::String cancelledText ("Instalacion cancelada.");

    bool isCancelled (const std::function<bool()>& cancel)
    {
        return cancel && cancel();
    }

    // Looks through the subfolders too. Names that begin with "unins", such as "unins000.exe", are
    // left out, so an uninstaller is neither run nor counted as a second installer.
    juce::Array<juce::File> findInstallerCandidates (const juce::File& extractFolder)
    {
        juce::Array<juce::File> candidates;

        for (auto& found : juce::RangedDirectoryIterator (extractFolder, true, "*", juce::File::findFiles,
                                                          juce::File::FollowSymlinks::yes))
        {
            auto file = found.getFile();

            if (file.hasFileExtension ("exe;msi") && ! file.getFileName().startsWithIgnoreCase ("unins"))
                candidates.add (file);
        }

        return candidates;
    }

    juce::Result installExtractedBundles (const juce::File& extractFolder,
                                          const ProductInfo& entry,
                                          InstallOutcome& outcome,
                                          const std::function<bool()>& cancel)
    {
        if (isCancelled (cancel))
        {
            deleteExtraction (extractFolder);
            return juce::Result::fail (cancelledText);
        }

        const auto vst3Folder = userVst3Folder();

        if (vst3Folder == juce::File())
            return juce::Result::fail ("Windows no ha indicado la carpeta de instalacion del usuario.");

        auto result = installVst3Bundles (extractFolder, entry, vst3Folder);
        deleteExtraction (extractFolder);
        outcome.installed = result.wasOk();
        return result;
    }
}

juce::Result installPackage (const juce::File& package,
                             const ProductInfo& entry,
                             InstallOutcome& outcome,
                             std::function<bool()> cancel)
{
    outcome = {};

    if (isCancelled (cancel))
        return juce::Result::fail (cancelledText);

    if (! package.existsAsFile())
        return juce::Result::fail ("El paquete descargado no existe.");

    auto installer = package;

    if (package.hasFileExtension ("zip"))
    {
        juce::File extractFolder;
        auto extracted = extractInstallerZip (package, extractFolder);

        if (extracted.failed())
            return extracted;

        auto candidates = findInstallerCandidates (extractFolder);

        if (candidates.isEmpty())
            return installExtractedBundles (extractFolder, entry, outcome, cancel);

        // The user chooses among several installers; one runs from the folder and logs there.
        handOverExtraction (extractFolder);

        if (candidates.size() > 1)
            return juce::Result::fail ("El ZIP contiene varios instaladores. Abre Descargas para seleccionar el correcto.");

        installer = candidates.getFirst();
    }

    if (! installer.hasFileExtension ("exe;msi"))
        return juce::Result::fail ("El paquete no es compatible con Windows.");

    auto result = runInstaller (installer, outcome, std::move (cancel));
    outcome.installed = result.wasOk();
    return result;
}

} // namespace krd
