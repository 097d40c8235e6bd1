#include "services/backend/ApiClient.h"

#include "services/common/Failure.h"
#include "services/download/HttpBodyInputStream.h"
#include "services/download/StreamToFile.h"

namespace krd
{

namespace
{
    constexpr int errorPageLimit = 32768;
    constexpr int errorPageBlockSize = 4096;

    bool isPrintableAscii (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            auto c = p.getAndAdvance();

            if (c <= ' ' || c >= 0x7f)
                return false;
        }

        return true;
    }

    bool namesHost (const juce::String& url)
    {
        auto authority = url.substring (juce::String ("https://").length())
                             .upToFirstOccurrenceOf ("/", false, false)
                             .upToFirstOccurrenceOf ("?", false, false)
                             .upToFirstOccurrenceOf ("#", false, false);
        auto host = authority.fromLastOccurrenceOf ("@", false, false)
                             .upToFirstOccurrenceOf (":", false, false);
        return host.isNotEmpty();
    }

    // Blanks and control characters are refused too: a ticket URL is outside input.
    bool isDownloadableUrl (const juce::String& url)
    {
        return url.startsWithIgnoreCase ("https://")
            && juce::URL (url).isWellFormed()
            && isPrintableAscii (url)
            && namesHost (url);
    }

    HttpRequest packageRequest (const juce::String& url)
    {
        HttpRequest request;
        request.url = url;
        request.command = "GET";
        request.extraHeaders = "Accept: application/octet-stream\r\nCache-Control: no-store\r\n";
        request.connectionTimeoutMs = 15000;
        return request;
    }

    bool isPageContentType (const juce::String& contentType)
    {
        auto type = contentType.toLowerCase();
        return type.contains ("text/") || type.contains ("json") || type.contains ("xml");
    }

    juce::String readErrorPage (HttpStream& stream)
    {
        juce::MemoryOutputStream page;
        char block[errorPageBlockSize];

        while (page.getDataSize() < (size_t) errorPageLimit && ! stream.isExhausted())
        {
            auto wanted = juce::jmin (errorPageBlockSize, errorPageLimit - (int) page.getDataSize());
            auto count = stream.read (block, wanted);

            if (count <= 0)
                break;

            page.write (block, (size_t) count);
        }

        return page.toUTF8();
    }

    juce::Result failureOfErrorPage (HttpStream& stream, int status)
    {
        auto message = juce::JSON::parse (readErrorPage (stream))["message"].toString();

        if (message.isNotEmpty())
            return juce::Result::fail (message);

        return juce::Result::fail ("Error al descargar el instalador (HTTP " + juce::String (status) + ").");
    }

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
            if (isPageContentType (stream->getResponseHeader ("Content-Type")))
                return failure ("El servidor ha devuelto una pagina en lugar del instalador. Actualiza la biblioteca y reintenta.");

            if (status == 200)
                return savePackageBody (stream, target, std::move (progress), cancelled);

            return juce::Result::fail ("El servidor no ha devuelto el instalador completo (HTTP " + juce::String (status) + ").");
        }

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

    if (! isDownloadableUrl (url))
        return failure ("La descarga requiere una URL HTTPS válida.");

    auto stream = createHttpStream (packageRequest (url));
    publishActiveStream (stream);

    // A cancel that came before the stream was published has not reached it.
    if (cancelled)
        stream->cancel();

    auto result = receivePackage (stream, target, std::move (progress), cancelled);
    clearActiveStream();
    return result;
}

} // namespace krd
