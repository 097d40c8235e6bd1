#include "services/download/StreamToFile.h"

#include "services/common/Failure.h"
#include "services/common/RandomName.h"
#include "services/download/ProgressThrottle.h"

#include <optional>

namespace krd
{

namespace
{
    constexpr juce::int64 maxPackageSize = 8589934592LL;
    constexpr int readBlockSize = 65536;
    constexpr size_t fileBufferSize = 16384;
    constexpr std::chrono::milliseconds progressInterval { 100 };

    juce::Result abortedFailure()   { return failure ("Descarga cancelada o interrumpida. Reintenta la instalacion."); }
    juce::Result writeFailure()     { return failure ("No se pudo guardar el instalador. Comprueba el espacio libre y los permisos."); }

    const juce::String partSuffix (".part");

    juce::File partFileFor (const juce::File& target)
    {
        return target.getSiblingFile (target.getFileName() + "-" + makeRandomHexName() + partSuffix);
    }

    // The name of a package, a hyphen, the random digits and ".part".
    bool isPartFileName (const juce::String& name)
    {
        if (! name.endsWith (partSuffix))
            return false;

        auto stem = name.dropLastCharacters (partSuffix.length());
        auto digits = stem.fromLastOccurrenceOf ("-", false, false);
        return stem.length() > digits.length() + 1 && isRandomHexName (digits);
    }

    bool abortRequested (const std::function<bool()>& shouldAbort)
    {
        return shouldAbort && shouldAbort();
    }

    juce::Result copyBody (juce::InputStream& stream, juce::int64 expectedSize, juce::FileOutputStream& out,
                           const std::function<void (double)>& progress, const std::function<bool()>& shouldAbort,
                           juce::int64& received)
    {
        // Fractions only while the size is known; the first and the last report are the caller's.
        std::optional<ProgressThrottle> throttle;

        if (progress && expectedSize > 0)
            throttle.emplace (progress, progressInterval);

        juce::HeapBlock<char> block (readBlockSize);

        if (stream.isExhausted())
            return juce::Result::ok();

        for (;;)
        {
            if (abortRequested (shouldAbort))
                return abortedFailure();

            auto count = stream.read (block.getData(), readBlockSize);

            if (count < 0)
                return failure ("La descarga se interrumpio. Reintenta la instalacion.");

            if (count == 0)
                return juce::Result::ok();

            received += count;

            if (received > maxPackageSize || (expectedSize >= 0 && received > expectedSize))
                return failure ("El tamano del instalador no coincide con la descarga.");

            if (! out.write (block.getData(), (size_t) count))
                return writeFailure();

            if (throttle)
                throttle->report (juce::jlimit (0.0, 0.99, (double) received / (double) expectedSize));

            if (stream.isExhausted())
                return juce::Result::ok();
        }
    }

    juce::Result checkReceived (juce::int64 received, juce::int64 expectedSize, const juce::File& partFile)
    {
        if (received == 0)
            return failure ("El servidor ha devuelto una descarga vacia. Reintenta la instalacion.");

        if (expectedSize >= 0 && expectedSize != received)
            return juce::Result::fail ("Descarga incompleta (" + juce::String (received) + " de "
                                       + juce::String (expectedSize) + " bytes). Reintenta la instalacion.");

        // Measured after the stream is closed, so it compares what the disk holds with what the
        // body delivered.
        if (partFile.getSize() != received)
            return failure ("El archivo descargado no se ha guardado completo.");

        return juce::Result::ok();
    }
}

juce::Result saveStreamToFile (juce::InputStream& stream,
                               juce::int64 expectedSize,
                               const juce::File& target,
                               std::function<void (double)> progress,
                               std::function<bool()> shouldAbort)
{
    if (expectedSize > maxPackageSize)
        return failure ("El instalador supera el limite de 8 GB.");

    if (! target.getParentDirectory().createDirectory())
        return failure ("No se pudo crear la carpeta de descarga.");

    // Declared before the output stream, so the file is closed before it is deleted.
    juce::TemporaryFile partFile (target, partFileFor (target));

    if (progress)
        progress (expectedSize <= 0 ? -1.0 : 0.0);

    auto out = std::make_unique<juce::FileOutputStream> (partFile.getFile(), fileBufferSize);

    if (! out->openedOk())
        return failure ("No se pudo crear el archivo de descarga.");

    juce::int64 received = 0;
    auto copied = copyBody (stream, expectedSize, *out, progress, shouldAbort, received);

    if (copied.failed())
        return copied;

    // Short blocks may still sit in the buffer, and a full disk can first show itself here, so the
    // status is read after the flush.
    out->flush();

    if (out->getStatus().failed())
        return writeFailure();

    // Closes the handle: Windows would refuse to move a file that is still open this way, and its
    // size is read next.
    out.reset();

    // The copy loop polls only before reads, so a cancel during the last block is caught here,
    // before the target is touched.
    if (abortRequested (shouldAbort))
        return abortedFailure();

    auto checked = checkReceived (received, expectedSize, partFile.getFile());

    if (checked.failed())
        return checked;

    // Only a file is replaced: Wine's ReplaceFileW, for one, puts the file in place of a
    // folder and everything in it.
    if (target.isDirectory() || ! partFile.overwriteTargetFileWithTemporary())
        return failure ("No se pudo finalizar la descarga. Comprueba los permisos de la carpeta.");

    if (progress)
        progress (1.0);

    return juce::Result::ok();
}

void removeUnfinishedDownloads (const juce::File& folder)
{
    for (auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + partSuffix))
        if (isPartFileName (file.getFileName()) && ! file.isSymbolicLink())
            file.deleteFile();
}

} // namespace krd
