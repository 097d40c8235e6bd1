/*
 * Downloads a package over one HTTPS stream into a file and gives each failure back as a Result.
 * downloadToFile checks the URL, publishes the stream for cancel() and hands it to receivePackage,
 * which sorts the reply by status: a 200 that is not a page is saved, and the other replies become
 * an error text. The same cancelled flag and active stream serve here as for API requests.
 */
#include "services/backend/ApiClient.h"

#include "services/common/Failure.h"
#include "services/common/FileRequest.h"
#include "services/download/HttpBodyInputStream.h"
#include "services/download/StreamToFile.h"
#include "services/download/TicketUrl.h"
#include "services/guards/JsonGuard.h"

namespace krd
{

namespace
{
    constexpr int errorPageLimit = 32768;
    constexpr int errorPageBlockSize = 4096;


    // Matches parts of the type, so "text/html; charset=utf-8" and "application/problem+json" both
    // count as pages. An empty type does not, and such a reply goes on to be saved.
    bool isPageContentType (const juce::String& contentType)
    {
        auto type = contentType.toLowerCase();
        return type.contains ("text/") || type.contains ("json") || type.contains ("xml");
    }

    juce::MemoryBlock readErrorPage (HttpStream& stream)
    {
        juce::MemoryOutputStream page;
        char block[errorPageBlockSize];

        while (page.getDataSize() < (size_t) errorPageLimit && ! stream.isExhausted())
        {
            // The last block is trimmed to the limit: with 30000 bytes held, at most 2768 more are
            // asked for. A longer page is cut there without an error.
            auto wanted = juce::jmin (errorPageBlockSize, errorPageLimit - (int) page.getDataSize());
            auto count = stream.read (block, wanted);

            if (count <= 0)
                break;

            page.write (block, (size_t) count);
        }

        return page.getMemoryBlock();
    }

    juce::Result failureOfErrorPage (HttpStream& stream, int status)
    {
        const auto page = readErrorPage (stream);
        juce::var json;
        parseGuardedJson (page.getData(), page.getSize(), json);  // a page refused by the guard has no message
        // When nothing was parsed this is empty, and the text with the HTTP status is used
        // instead.
        auto message = json["message"].toString();

        if (message.isNotEmpty())
            return juce::Result::fail (message);

        return juce::Result::fail ("Error al descargar el instalador (HTTP " + juce::String (status) + ").");
    }

    // The flag is taken by reference so that each call of the predicate reads its current value.
    // The predicate reports a stream error too, since a broken connection can otherwise look like
    // the end of the body.
    juce::Result savePackageBody (const std::shared_ptr<HttpStream>& stream, const juce::File& target,
                                  std::function<void (double)> progress, const std::atomic<bool>& cancelled)
    {
        // Holds its own reference, so the stream outlives every call of the predicate.
        auto shouldAbort = [stream, &cancelled] { return cancelled.load() || stream->isError(); };

        HttpBodyInputStream body (*stream);
        return saveStreamToFile (body, stream->getTotalLength(), target, std::move (progress), shouldAbort);
    }

    juce::Result receivePackage (const std::shared_ptr<HttpStream>& stream, const juce::File& target,
                                 std::function<void (double)> progress, const std::atomic<bool>& cancelled)
    {
        if (! stream->connect())
            return failure ("No se pudo conectar con el servidor de descargas.");

        auto status = stream->getStatusCode();

        if (status >= 200 && status <= 299)
        {
            // Checked before anything is saved, because a page sent with status 200 would
            // otherwise be written to disk as the installer.
            if (isPageContentType (stream->getResponseHeader ("Content-Type")))
                return failure ("El servidor ha devuelto una pagina en lugar del instalador. Actualiza la biblioteca y reintenta.");

            // Another 2xx status does not promise the whole file: a 206 carries a part of it and a
            // 204 has no body.
            if (status == 200)
                return savePackageBody (stream, target, std::move (progress), cancelled);

            return juce::Result::fail ("El servidor no ha devuelto el instalador completo (HTTP " + juce::String (status) + ").");
        }

        // A redirect is refused rather than followed, as its destination has not passed the ticket
        // URL check.
        if (status >= 300 && status <= 399)
            return failure ("El ticket redirige a otra URL. Solicita un ticket HTTPS directo al servidor.");

        return failureOfErrorPage (*stream, status);
    }
}

juce::Result ApiClient::downloadToFile (const juce::String& url, const juce::File& target,
                                        std::function<void (double)> progress)
{
    if (cancelled)
        return failure ("Descarga cancelada.");

    // Tested before a stream exists, so a refused URL causes no network traffic.
    if (! isDownloadTicketUrl (url))
        return failure ("La descarga requiere una URL HTTPS válida.");

    auto stream = createHttpStream (makeFileRequest (url, binaryFileHeaders));
    publishActiveStream (stream);

    // A cancel that came before the stream was published has not reached it.
    if (cancelled)
        stream->cancel();

    auto result = receivePackage (stream, target, std::move (progress), cancelled);
    // Reached after success and failure alike, so a later cancel() does not find a finished
    // stream.
    clearActiveStream();
    return result;
}

} // namespace krd
