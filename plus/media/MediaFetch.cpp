#include "plus/media/MediaFetch.h"

#include "platform/HttpStream.h"
#include "plus/media/MediaAccessReply.h"
#include "plus/media/PlusErrorText.h"
#include "services/backend/RequestWatchdog.h"
#include "services/guards/JsonGuard.h"
#include "services/guards/Utf8Check.h"

namespace krd::plus
{

namespace
{
    constexpr juce::int64 largestFetch = 1048576;
    constexpr int errorBodyBytes = 4096;
    constexpr int connectionTimeoutMs = 10000;
    constexpr std::chrono::seconds fetchTimeLimit { 20 };

    // Both ends are inclusive, so first 0 with last 1048575 is the largest request, exactly
    // 1048576 bytes. The grant's expiry is not compared here; an expired one shows in the server's
    // 401.
    bool isAllowedRequest (const juce::String& baseUrl, const MediaAccess& access,
                           juce::int64 first, juce::int64 last)
    {
        return baseUrl.startsWith ("https://")
            && isMediaToken (access.mediaToken)
            && first >= 0
            && last >= first
            && last < access.size
            && last - first < largestFetch;
    }

    // Used for the request and for the expected reply, so that the two cannot drift apart.
    juce::String rangeText (juce::int64 first, juce::int64 last)
    {
        return juce::String (first) + "-" + juce::String (last);
    }

    HttpRequest buildRequest (const juce::String& baseUrl, const MediaAccess& access,
                              juce::int64 first, juce::int64 last)
    {
        HttpRequest request;
        // Trailing slashes are cut so that the path does not begin with a double slash.
        request.url = baseUrl.trimCharactersAtEnd ("/") + "/club/plus/media";
        // Asks for identity encoding because compressed content would not match the byte positions
        // and the size in the grant.
        request.extraHeaders << "Authorization: KRDMedia " << access.mediaToken << "\r\n"
                             << "Range: bytes=" << rangeText (first, last) << "\r\n"
                             << "Accept: " << access.contentType << "\r\n"
                             << "Cache-Control: no-store\r\n"
                             << "Accept-Encoding: identity\r\n";
        request.connectionTimeoutMs = connectionTimeoutMs;
        return request;
    }

    // The first header line of that name counts, with its whole value.
    juce::String firstHeader (const HttpStream& stream, const juce::String& name)
    {
        return stream.getResponseHeaderValues (name)[0];
    }

    // For bytes 0 to 1023 of a 5000-byte object the range must read "bytes 0-1023/5000". The total
    // is compared too, so an object whose size differs from the grant is refused. Parameters after
    // a semicolon in the type are ignored.
    bool isExpectedReply (const HttpStream& stream, const MediaAccess& access,
                          juce::int64 first, juce::int64 last)
    {
        const auto expectedRange = "bytes " + rangeText (first, last) + "/" + juce::String (access.size);
        const auto type = firstHeader (stream, "Content-Type").upToFirstOccurrenceOf (";", false, false).trim();
        return firstHeader (stream, "Content-Range") == expectedRange && type == access.contentType;
    }

    juce::String connectionError (bool spanish)
    {
        // An empty response stands for having no answer to explain the failure.
        return plusErrorMessage ({}, spanish);
    }

    juce::String noSeekingError (bool spanish)
    {
        return spanish ? juce::String::fromUTF8 ("El servidor no permite avanzar por el vídeo. Comprueba HTTP Range en el hosting.")
                       : juce::String ("The server does not support video seeking. Check HTTP Range on the hosting.");
    }

    juce::String incompatibleReplyError (bool spanish)
    {
        return spanish ? juce::String::fromUTF8 ("El servidor devolvió una respuesta de vídeo incompatible.")
                       : juce::String ("The server returned an incompatible video response.");
    }

    // A read may return fewer bytes than asked, so it repeats until the range is full. An early
    // end is an error, and the partly filled buffer is left for fetchMediaRange to clear.
    void readRange (HttpStream& stream, juce::int64 first, juce::int64 last, bool spanish, MediaChunk& chunk)
    {
        const auto wanted = (size_t) (last - first + 1);
        chunk.data.resize (wanted);

        for (size_t received = 0; received < wanted;)
        {
            const auto count = stream.read (chunk.data.data() + received, (int) (wanted - received));

            if (count <= 0)
            {
                chunk.error = connectionError (spanish);
                return;
            }

            received += (size_t) count;
        }

        // Even with every byte received, an error reported by the stream refuses the chunk.
        if (stream.isError())
            chunk.error = connectionError (spanish);
    }

    // Reads at most 4096 bytes. If the body is not valid UTF-8 or does not parse, as may happen
    // when it is cut at that limit, the caller still gets a value to pass on and the status alone
    // has to explain the error.
    juce::var readErrorReply (HttpStream& stream)
    {
        char body[errorBodyBytes];
        int size = 0;

        while (size < errorBodyBytes)
        {
            const auto count = stream.read (body + size, errorBodyBytes - size);

            if (count <= 0)
                break;

            size += count;
        }

        juce::var reply;

        if (isWellFormedUtf8 (body, (size_t) size))
            parseGuardedJson (juce::String::fromUTF8 (body, size), reply);

        return reply;
    }

    void readErrorResponse (HttpStream& stream, int status, bool spanish, MediaChunk& chunk)
    {
        ApiResponse response;
        response.status = status;
        response.json = readErrorReply (stream);
        // The body may be something other than an object, so that is tested before looking up the
        // code. Other 401 replies leave accessExpired false.
        chunk.accessExpired = status == 401 && response.json.getDynamicObject() != nullptr
                              && response.json["code"].toString() == "media_access_expired";
        chunk.error = plusErrorMessage (response, spanish);
    }

    void exchange (HttpStream& stream, const MediaAccess& access,
                   juce::int64 first, juce::int64 last, bool spanish, MediaChunk& chunk)
    {
        const auto connected = stream.connect();
        const auto status = stream.getStatusCode();

        // Tested before the connect result, so that an error status gets its reply read even if
        // connect reported failure.
        if (status >= 400)
            readErrorResponse (stream, status, spanish, chunk);
        else if (! connected)
            chunk.error = connectionError (spanish);
        else if (status != 206)
            chunk.error = noSeekingError (spanish);
        else if (! isExpectedReply (stream, access, first, last))
            chunk.error = incompatibleReplyError (spanish);
        else
            readRange (stream, first, last, spanish, chunk);
    }
}

MediaChunk fetchMediaRange (const juce::String& baseUrl, const MediaAccess& access,
                            juce::int64 first, juce::int64 last, bool spanish)
{
    MediaChunk chunk;

    if (! isAllowedRequest (baseUrl, access, first, last))
    {
        chunk.error = "Invalid media request";
        return chunk;
    }

    const auto stream = createHttpStream (buildRequest (baseUrl, access, first, last));
    // Started before connecting and stopped after the last read, so its 20 seconds span the whole
    // exchange, while the connection time-out is set separately in the request.
    RequestWatchdog watchdog (stream, fetchTimeLimit);

    exchange (*stream, access, first, last, spanish, chunk);

    watchdog.stop();

    // Keeps a caller from ever using part of a range.
    if (chunk.error.isNotEmpty())
        chunk.data.clear();

    return chunk;
}

} // namespace krd::plus
