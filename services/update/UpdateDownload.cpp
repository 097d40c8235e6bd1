#include "services/update/UpdateDownload.h"

#include "platform/ElevatedStart.h"
#include "services/common/Failure.h"
#include "services/common/FileRequest.h"
#include "services/update/UpdateRules.h"

#include <sodium.h>

namespace krd
{

namespace
{
    constexpr int readBlockSize = 65536;
    constexpr size_t fileBufferSize = 32768;
    constexpr int hashBlockSize = 65536;
    // Two hex digits per byte: 64 for the 32 bytes of a SHA-256.
    constexpr size_t hexDigestLength = crypto_hash_sha256_BYTES * 2;

    // 1.0 is kept for the verified file in place: the last block stops short of it.
    constexpr double lastFractionBeforeVerification = 0.999;


    // Staying in the target's folder keeps both on one volume, so the final move needs no copying.
    juce::File partialFileFor (const juce::File& target)
    {
        return target.getSiblingFile (target.getFileName() + ".partial");
    }

    bool isCancelled (const UpdateCancel* cancel)
    {
        return cancel != nullptr && cancel->isCancelled();
    }

    // The body into the partial file, bound to the signed size; the partial file is gone on failure.
    juce::Result receiveInstaller (HttpStream& stream, const UpdateInfo& info, const juce::File& partial,
                                   const std::function<void (double)>& progress, const UpdateCancel* cancel)
    {
        auto output = std::make_unique<juce::FileOutputStream> (partial, fileBufferSize);

        if (! output->openedOk())
            return failure ("No se pudo guardar el instalador.");

        // The stream is closed first, because Windows does not delete a file that is still open
        // for writing this way.
        auto fail = [&output, &partial] (const char* text)
        {
            output.reset();
            partial.deleteFile();
            return failure (text);
        };

        std::vector<char> block ((size_t) readBlockSize);
        juce::int64 received = 0;

        while (! stream.isExhausted())
        {
            if (isCancelled (cancel))
                return fail ("Descarga cancelada.");

            const auto count = stream.read (block.data(), readBlockSize);

            // The end of the body and a read error both stop here; the checks after the loop tell
            // them apart.
            if (count < 1)
                break;

            received += count;

            // Tested before the write, so the file never grows past the signed size. It also
            // guards the division below: with a size of 0, the first byte already ends the
            // download.
            if (received > info.sizeBytes)
                return fail ("El instalador supera el tamaño firmado.");

            if (! output->write (block.data(), (size_t) count))
                return fail ("Error al guardar el instalador.");

            if (progress)
                progress (juce::jmin (lastFractionBeforeVerification, (double) received / (double) info.sizeBytes));
        }

        // Up to 32768 bytes may still sit in the buffer, so a full disk can show up as late as
        // this flush. The status has to be read before the stream is destroyed.
        output->flush();
        const auto written = output->getStatus().wasOk();
        output.reset();

        // A cancel that aborts a read ends the loop like a lost connection; asking again here
        // gives the user the right message.
        if (isCancelled (cancel))
            return fail ("Descarga cancelada.");

        if (! written)
            return fail ("Error al guardar el instalador.");

        if (stream.isError() || received != info.sizeBytes)
            return fail ("Descarga incompleta.");

        return juce::Result::ok();
    }

    bool hasSignedSize (const UpdateInfo& info, const juce::File& file)
    {
        return file.existsAsFile() && file.getSize() == info.sizeBytes;
    }

    // The size and the SHA-256 digest of what `input` reads, against the release.
    juce::Result verifyInstallerBytes (const UpdateInfo& info, juce::InputStream& input, bool opened)
    {
        if (! opened)
            return failure ("No se pudo leer el instalador.");

        if (input.getTotalLength() != info.sizeBytes)
            return failure ("El instalador no tiene el tamaño firmado.");

        crypto_hash_sha256_state state;
        crypto_hash_sha256_init (&state);
        std::vector<unsigned char> block ((size_t) hashBlockSize);

        while (! input.isExhausted())
        {
            const auto count = input.read (block.data(), hashBlockSize);

            if (count < 1)
                return failure ("Lectura del instalador incompleta.");

            crypto_hash_sha256_update (&state, block.data(), (unsigned long long) count);
        }

        unsigned char digest[crypto_hash_sha256_BYTES];
        crypto_hash_sha256_final (&state, digest);

        char hex[hexDigestLength + 1];
        sodium_bin2hex (hex, sizeof (hex), digest, sizeof (digest));

        if (! isLowerHex64 (info.sha256) || sodium_memcmp (hex, info.sha256.toRawUTF8(), hexDigestLength) != 0)
            return failure ("El SHA-256 del instalador no coincide con el manifiesto firmado.");

        return juce::Result::ok();
    }

    juce::Result fetchInstaller (const UpdateInfo& info, const juce::File& target, const juce::File& partial,
                                 const std::function<void (double)>& progress, UpdateCancel* cancel)
    {
        const auto stream = createHttpStream (makeFileRequest (info.url, binaryFileHeaders));
        // Declared after the stream, so it is destroyed first and `cancel` forgets the stream when
        // this function returns.
        const ScopedStreamWatch watch (cancel, stream);

        if (! stream->connect() || stream->getStatusCode() != 200)
            return failure ("No se pudo descargar el instalador oficial.");

        const auto announced = stream->getTotalLength();

        // A length of 0 or less is taken as not announced; the count of received bytes then
        // decides alone.
        if (announced > 0 && announced != info.sizeBytes)
            return failure ("El tamaño servido no coincide con el manifiesto firmado.");

        // juce::FileOutputStream appends to an existing file, so leftovers of an earlier attempt
        // would end up in front of the new data.
        partial.deleteFile();

        if (! target.getParentDirectory().createDirectory())
            return failure ("No se pudo crear la carpeta de actualización.");

        return receiveInstaller (*stream, info, partial, progress, cancel);
    }
}

juce::Result downloadUpdate (const UpdateInfo& info, const juce::File& target,
                             std::function<void (double)> progress, UpdateCancel* cancel, bool allowLocal)
{
    // sodium_init() returns 1 when it has already run, so only a negative value is a failure.
    if (sodium_init() < 0 || ! isAllowedUpdateUrl (info.url, allowLocal) || target.getFileName() != info.filename)
        return failure ("Destino de actualización no autorizado.");

    const auto partial = partialFileFor (target);
    const auto received = fetchInstaller (info, target, partial, progress, cancel);

    if (received.failed())
        return received;

    // Hashes the file as read back from disk, which also covers errors made while storing it.
    const auto verified = verifyInstallerFile (info, partial);

    if (verified.failed())
    {
        partial.deleteFile();
        return verified;
    }

    if ((target.exists() && ! target.deleteFile()) || ! partial.moveFileTo (target))
    {
        partial.deleteFile();
        return failure ("No se pudo preparar el instalador verificado.");
    }

    if (progress)
        progress (1.0);

    return juce::Result::ok();
}

juce::Result verifyInstallerFile (const UpdateInfo& info, const juce::File& file)
{
    if (! hasSignedSize (info, file))
        return failure ("El instalador no tiene el tamaño firmado.");

    juce::FileInputStream input (file);
    return verifyInstallerBytes (info, input, input.openedOk());
}

juce::Result launchVerifiedInstaller (const UpdateInfo& info, const juce::File& file)
{
    if (sodium_init() < 0)
        return failure ("No se pudo iniciar la verificación criptográfica.");

    if (! hasSignedSize (info, file))
        return failure ("El instalador no tiene el tamaño firmado.");

    // The bytes hashed are the bytes started: the file stays held from the first read to the start.
    ElevatedStart installer (file);
    const auto verified = verifyInstallerBytes (info, installer, installer.openedOk());

    if (verified.failed())
        return verified;

    if (! installer.start())
        return failure ("Windows no pudo abrir el instalador con autorización.");

    return juce::Result::ok();
}

} // namespace krd
