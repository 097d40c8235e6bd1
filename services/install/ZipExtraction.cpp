#include "services/install/ZipExtraction.h"

#include "platform/CheckedFileOutput.h"
#include "services/common/RandomName.h"
#include "services/guards/Utf8Check.h"
#include "services/install/Crc32.h"
#include "services/install/ZipDirectory.h"
#include "services/install/ZipSafety.h"

#include <cstring>

namespace krd
{

namespace
{
    constexpr int maximumEntries = 4096;
    constexpr juce::int64 maximumTotalSize = 8589934592LL;
    constexpr int copyBufferSize = 1 << 16;

    const juce::String invalidText ("El ZIP del instalador no es valido.");
    const juce::String unsafeText ("El ZIP contiene una ruta insegura.");
    const juce::String notExtractedText ("No se pudo extraer el instalador.");
    const juce::String incompleteText ("La extraccion esta incompleta. Comprueba el espacio libre y reintenta.");

    // `failed` means that an entry could not be placed or opened, `incomplete` that its bytes did
    // not all arrive, match or reach the disk. The difference picks the message the user gets.
    enum class Extraction { whole, failed, incomplete };

    // A file that cannot be opened gives an empty list, which checkEntries() turns down because it
    // asks for at least one entry in both readings.
    std::vector<ZipDirectoryEntry> readDirectory (const juce::File& zip)
    {
        juce::FileInputStream in (zip);
        return in.openedOk() ? readZipDirectory (in) : std::vector<ZipDirectoryEntry>();
    }

    // juce::ZipFile makes its name of the same bytes, copied as they are: a difference means the
    // two readings of the archive disagree about its entries.
    bool holdsSameBytes (const juce::String& name, const juce::MemoryBlock& rawName)
    {
        // strlen() stops at the first zero byte, so a raw name with a zero inside it has a
        // different length and does not match.
        auto* text = name.getCharPointer().getAddress();
        // An empty block has no data to compare: memcmp may not be handed its null pointer.
        return std::strlen (text) == rawName.getSize()
            && (rawName.isEmpty() || std::memcmp (text, rawName.getData(), rawName.getSize()) == 0);
    }

    juce::Result checkEntries (const juce::ZipFile& archive, const std::vector<ZipDirectoryEntry>& directory)
    {
        auto numEntries = archive.getNumEntries();

        if (numEntries < 1 || numEntries > maximumEntries || (size_t) numEntries != directory.size())
            return juce::Result::fail (invalidText);

        juce::int64 counted = 0;

        for (int i = 0; i < numEntries; ++i)
        {
            auto* entry = archive.getEntry (i);
            auto& stored = directory[(size_t) i];

            // The raw bytes first: no string function may see a name that is not well-formed text.
            if (! isWellFormedUtf8 (stored.name.getData(), stored.name.getSize()))
                return juce::Result::fail (unsafeText);

            if (! holdsSameBytes (entry->filename, stored.name) || entry->uncompressedSize != stored.uncompressedSize)
                return juce::Result::fail (invalidText);

            if (isUnsafeZipPath (entry->filename) || entry->isSymbolicLink)
                return juce::Result::fail (unsafeText);

            // Compares with what is left instead of adding first, so the sum cannot overflow. With
            // 8589934000 bytes counted, 592 are left and an entry of 600 is refused.
            if (entry->uncompressedSize < 0 || entry->uncompressedSize > maximumTotalSize - counted)
                return juce::Result::fail ("El ZIP supera el limite de extraccion de 8 GB.");

            counted += entry->uncompressedSize;
        }

        return juce::Result::ok();
    }

    // Asks for at most one byte past the declared size, so an entry that inflates to more than
    // it declares is stopped there rather than written out to the end of its stream.
    bool copyDeclaredBytes (juce::InputStream& in, CheckedFileOutput& out, const ZipDirectoryEntry& stored)
    {
        juce::HeapBlock<char> buffer (copyBufferSize);
        juce::int64 produced = 0;
        Crc32 crc;

        for (;;)
        {
            // For a declared size of 100 the first read asks for 101 bytes. If it gets 100, the
            // next asks for 1, and getting none proves that the stream ends where it should.
            auto wanted = (int) juce::jmin ((juce::int64) copyBufferSize, stored.uncompressedSize - produced + 1);
            auto got = in.read (buffer, wanted);

            if (got <= 0)
                break;

            produced += got;

            // The size is tested before the write, so a block that goes past the declared size is
            // not written at all.
            if (produced > stored.uncompressedSize || ! out.write (buffer, (size_t) got))
                return false;

            crc.update (buffer, (size_t) got);
        }

        // A stream that ends early or breaks off also leaves the loop normally, so the count has
        // to be compared here.
        return produced == stored.uncompressedSize && crc.getValue() == stored.crc32;
    }

    Extraction extractEntry (juce::ZipFile& archive, int index, const ZipDirectoryEntry& stored, const juce::File& folder)
    {
        auto* entry = archive.getEntry (index);
        // The same replacement isUnsafeZipPath() makes, so the path used is the one that was
        // checked.
        auto path = entry->filename.replaceCharacter ('\\', '/');

        if (path.isEmpty())
            return Extraction::whole;

        auto target = folder.getChildFile (path);

        // Tests the resolved path, independently of the earlier check of its text. The folder
        // itself is not its own child and is refused as well.
        if (! target.isAChildOf (folder))
            return Extraction::failed;

        if (path.endsWithChar ('/'))
            return target.createDirectory().wasOk() ? Extraction::whole : Extraction::failed;

        std::unique_ptr<juce::InputStream> in (archive.createStreamForEntry (index));

        // An archive may list a file before its folder, or not list the folder at all, so the
        // parent is created here.
        if (in == nullptr || target.getParentDirectory().createDirectory().failed())
            return Extraction::failed;

        CheckedFileOutput out (target);

        if (! out.openedOk())
            return Extraction::failed;

        auto copied = copyDeclaredBytes (*in, out, stored);

        // close() is called even after a failed copy, and its own failure counts: data can still
        // be lost while the file is being finished.
        if (! out.close() || ! copied)
            return Extraction::incomplete;

        // Set after closing, because a later write would change the time again.
        target.setLastModificationTime (entry->fileTime);
        return Extraction::whole;
    }

    Extraction extractEntries (juce::ZipFile& archive, const std::vector<ZipDirectoryEntry>& directory, const juce::File& folder)
    {
        for (int i = 0; i < archive.getNumEntries(); ++i)
        {
            auto extracted = extractEntry (archive, i, directory[(size_t) i], folder);

            if (extracted != Extraction::whole)
                return extracted;
        }

        return Extraction::whole;
    }

    bool isWholeOnDisk (const juce::ZipFile::ZipEntry& entry, const juce::File& folder)
    {
        auto path = entry.filename.replaceCharacter ('\\', '/');

        if (path.endsWithChar ('/'))
            return true;

        auto file = folder.getChildFile (path);
        return file.existsAsFile() && file.getSize() == entry.uncompressedSize;
    }

    // Runs after the last entry, so it also notices a file that vanished or changed size after its
    // own extraction had succeeded.
    bool isExtractionComplete (const juce::ZipFile& archive, const juce::File& folder)
    {
        for (int i = 0; i < archive.getNumEntries(); ++i)
            if (! isWholeOnDisk (*archive.getEntry (i), folder))
                return false;

        return true;
    }

    juce::Result failAndDelete (const juce::File& folder, const juce::String& text)
    {
        deleteExtraction (folder);
        return juce::Result::fail (text);
    }

    const juce::String extractionPrefix ("KRD-extracted-");
    const juce::String markSuffix (".unfinished");

    // While it exists beside the folder, nobody but this installation uses the folder: a start-up
    // that finds it knows the installation was killed.
    juce::File getMark (const juce::File& extractFolder)
    {
        return extractFolder.getSiblingFile (extractFolder.getFileName() + markSuffix);
    }

    bool isExtractionName (const juce::String& name)
    {
        return name.startsWith (extractionPrefix) && isRandomHexName (name.substring (extractionPrefix.length()));
    }
}

void handOverExtraction (const juce::File& extractFolder)
{
    getMark (extractFolder).deleteFile();
}

bool deleteExtraction (const juce::File& extractFolder)
{
    return extractFolder.deleteRecursively() && getMark (extractFolder).deleteFile();
}

bool isExtractionFolder (const juce::File& folder)
{
    return isExtractionName (folder.getFileName());
}

void removeUnfinishedExtractions (const juce::File& folder)
{
    for (auto& mark : folder.findChildFiles (juce::File::findFiles, false, extractionPrefix + "*" + markSuffix))
    {
        auto extractFolder = mark.getSiblingFile (mark.getFileNameWithoutExtension());

        if (isExtractionFolder (extractFolder) && ! mark.isSymbolicLink() && ! extractFolder.isSymbolicLink())
            deleteExtraction (extractFolder);
    }
}

juce::Result extractInstallerZip (const juce::File& zip, juce::File& extractFolder)
{
    juce::ZipFile archive (zip);
    auto directory = readDirectory (zip);

    auto checked = checkEntries (archive, directory);

    if (checked.failed())
        return checked;

    extractFolder = zip.getSiblingFile (extractionPrefix + makeRandomHexName());

    if (getMark (extractFolder).create().failed() || extractFolder.createDirectory().failed())
        return failAndDelete (extractFolder, notExtractedText);

    switch (extractEntries (archive, directory, extractFolder))
    {
        case Extraction::failed:     return failAndDelete (extractFolder, notExtractedText);
        case Extraction::incomplete: return failAndDelete (extractFolder, incompleteText);
        case Extraction::whole:      break;
    }

    if (! isExtractionComplete (archive, extractFolder))
        return failAndDelete (extractFolder, incompleteText);

    return juce::Result::ok();
}

} // namespace krd
