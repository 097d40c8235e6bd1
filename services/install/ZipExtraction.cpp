#include "services/install/ZipExtraction.h"

#include "services/common/RandomName.h"
#include "services/install/ZipSafety.h"

namespace krd
{

namespace
{
    constexpr int maximumEntries = 4096;
    constexpr juce::int64 maximumTotalSize = 8589934592LL;

    juce::Result checkEntries (const juce::ZipFile& archive)
    {
        auto numEntries = archive.getNumEntries();

        if (numEntries < 1 || numEntries > maximumEntries)
            return juce::Result::fail ("El ZIP del instalador no es valido.");

        juce::int64 counted = 0;

        for (int i = 0; i < numEntries; ++i)
        {
            auto* entry = archive.getEntry (i);

            if (isUnsafeZipPath (entry->filename) || entry->isSymbolicLink)
                return juce::Result::fail ("El ZIP contiene una ruta insegura.");

            if (entry->uncompressedSize < 0 || entry->uncompressedSize > maximumTotalSize - counted)
                return juce::Result::fail ("El ZIP supera el limite de extraccion de 8 GB.");

            counted += entry->uncompressedSize;
        }

        return juce::Result::ok();
    }

    bool isWholeOnDisk (const juce::ZipFile::ZipEntry& entry, const juce::File& folder)
    {
        auto path = entry.filename.replaceCharacter ('\\', '/');

        if (path.endsWithChar ('/'))
            return true;

        auto file = folder.getChildFile (path);
        return file.existsAsFile() && file.getSize() == entry.uncompressedSize;
    }

    bool isExtractionComplete (const juce::ZipFile& archive, const juce::File& folder)
    {
        for (int i = 0; i < archive.getNumEntries(); ++i)
            if (! isWholeOnDisk (*archive.getEntry (i), folder))
                return false;

        return true;
    }
}

juce::Result extractInstallerZip (const juce::File& zip, juce::File& extractFolder)
{
    juce::ZipFile archive (zip);

    auto checked = checkEntries (archive);

    if (checked.failed())
        return checked;

    extractFolder = zip.getSiblingFile ("KRD-extracted-" + makeRandomHexName());

    if (extractFolder.createDirectory().failed()
        || archive.uncompressTo (extractFolder, true).failed())
    {
        extractFolder.deleteRecursively();
        return juce::Result::fail ("No se pudo extraer el instalador.");
    }

    if (! isExtractionComplete (archive, extractFolder))
    {
        extractFolder.deleteRecursively();
        return juce::Result::fail ("La extraccion esta incompleta. Comprueba el espacio libre y reintenta.");
    }

    return juce::Result::ok();
}

} // namespace krd
