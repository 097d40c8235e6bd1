/*
 * Runs blocking HTTPS exchanges and turns each into an ApiResponse. request passes the held token
 * to send, which checks the target, creates the stream, publishes it for cancel() and sets a
 * watchdog on it; exchange then connects, reads the body up to a size cap and has it parsed. A 401
 * drops the token in memory and, unless the caller asks to keep it, the stored session. The
 * cancelled flag and the active stream are shared with the thread that cancels, the stream pointer
 * under streamLock.
 */
#include "services/backend/ApiClient.h"

#include "platform/CredentialStore.h"
#include "services/backend/ApiReply.h"
#include "services/backend/RequestWatchdog.h"

#include <juce_cryptography/juce_cryptography.h>

namespace krd
{

namespace
{
    constexpr int maximumReplyBytes = 1048576;
    constexpr int readBlockBytes = 8192;
    constexpr int connectionTimeoutMs = 15000;
    constexpr std::chrono::seconds requestTimeLimit { 20 };

    bool isAllowedTarget (const juce::String& baseUrl, const juce::String& path)
    {
        return baseUrl.startsWith ("https://") && path.startsWithChar ('/') && ! path.contains ("..");
    }

    juce::String buildUrl (const juce::String& baseUrl, const juce::String& path,
                           const juce::String& method, const juce::var& body)
    {
        juce::URL url (baseUrl + path);

        // A GET body that is not an object, such as a void value, simply adds no parameters.
        if (auto* object = method == "GET" ? body.getDynamicObject() : nullptr)
            for (const auto& property : object->getProperties())
                url = url.withParameter (property.name.toString(), property.value.toString());

        // Passing true includes the parameters, escaped, in the text.
        return url.toString (true);
    }

    juce::String buildHeaders (const juce::String& token)
    {
        juce::String headers ("Accept: application/json\r\n"
                              "Content-Type: application/json\r\n"
                              "Cache-Control: no-store\r\n");

        if (token.isNotEmpty())
            headers << "Authorization: Bearer " << token << "\r\n";

        return headers;
    }

    HttpRequest buildRequest (const juce::String& url, const juce::String& method,
                              const juce::var& body, const juce::String& token)
    {
        HttpRequest request;
        request.url = url;
        request.command = method;
        request.extraHeaders = buildHeaders (token);
        request.connectionTimeoutMs = connectionTimeoutMs;

        if (method != "GET")
        {
            const auto json = juce::JSON::toString (body, true, 15);
            // The byte count leaves out the terminating null, so just the JSON text is sent.
            request.postData = juce::MemoryBlock (json.toRawUTF8(), json.getNumBytesAsUTF8());
        }

        return request;
    }

    // Reads the whole body into memory; an error text when it is too large or cut short.
    juce::String readBody (HttpStream& stream, juce::MemoryBlock& body)
    {
        juce::HeapBlock<char> block (readBlockBytes);

        while (! stream.isExhausted())
        {
            const auto count = stream.read (block, readBlockBytes);

            // This ends the loop without an error text; exchange then asks the stream and the
            // watchdog whether the body was cut short.
            if (count <= 0)
                break;

            // Tested before the append, so the body never outgrows the cap: 1044480 bytes held
            // plus a block of 4096 makes 1048576 and is kept, one byte more is refused.
            if (body.getSize() + (size_t) count > (size_t) maximumReplyBytes)
                return "Respuesta demasiado grande.";

            body.append (block, (size_t) count);
        }

        return {};
    }
}

// Trailing slashes go before the hash is taken, so a base URL given with or without one leads to
// the same session key. baseUrl is declared before sessionKey and is therefore ready when the hash
// reads it.
ApiClient::ApiClient (const juce::String& baseUrlToUse)
    : baseUrl (baseUrlToUse.trimCharactersAtEnd ("/")),
      sessionKey (juce::SHA256 (baseUrl.toUTF8()).toHexString())
{
}

ApiResponse ApiClient::request (const juce::String& method, const juce::String& path,
                                const juce::var& body, bool keepStoredSessionOn401)
{
    return send (method, path, body, keepStoredSessionOn401, token);
}

// The token is a parameter so that withdrawSession can send one the client does not hold.
ApiResponse ApiClient::send (const juce::String& method, const juce::String& path, const juce::var& body,
                             bool keepStoredSessionOn401, const juce::String& bearerToken)
{
    ApiResponse response;

    if (cancelled)
    {
        response.error = "Operacion cancelada.";
        return response;
    }

    if (! isAllowedTarget (baseUrl, path))
    {
        response.error = "La API requiere HTTPS y una ruta valida.";
        return response;
    }

    const auto stream = createHttpStream (buildRequest (buildUrl (baseUrl, path, method, body), method, body, bearerToken));
    // cancel() sets the flag and then looks for the stream; publishing first and reading the flag
    // afterwards leaves no gap between the two.
    publishActiveStream (stream);

    // The limit runs from here and covers connecting as well as reading, 20 seconds in all,
    // however slowly the bytes arrive.
    RequestWatchdog watchdog (stream, requestTimeLimit);

    // A cancel that came before the stream was published has not reached it.
    if (cancelled)
        stream->cancel();

    response = exchange (*stream, watchdog, path, keepStoredSessionOn401);

    // Joins the watchdog thread, so it can no longer cancel the stream once the exchange is over.
    watchdog.stop();
    clearActiveStream();
    return response;
}

ApiResponse ApiClient::exchange (HttpStream& stream, const RequestWatchdog& watchdog,
                                 const juce::String& path, bool keepStoredSessionOn401)
{
    ApiResponse response;

    if (! stream.connect())
    {
        response.error = "No se pudo conectar con TOLVAK. Comprueba la conexion y el backend.";
        return response;
    }

    // Stored before the body is read, so a reply refused for its size still reports its status.
    response.status = stream.getStatusCode();

    juce::MemoryBlock body;
    response.error = readBody (stream, body);

    if (response.error.isNotEmpty())
        return response;

    // The watchdog counts too: a body it cut short must not be taken for a whole reply.
    if (stream.isError() || cancelled || watchdog.hasFired())
    {
        response.error = "La solicitud se interrumpio o agoto su tiempo.";
        return response;
    }

    // This replaces the whole response, which is why the status is passed in and comes back with
    // the result.
    response = readApiReply (response.status, body, path);

    if (response.status == 401)
        forgetSessionAfter401 (keepStoredSessionOn401);

    return response;
}

void ApiClient::forgetSessionAfter401 (bool keepStoredSessionOn401)
{
    token.clear();

    if (! keepStoredSessionOn401)
        CredentialStore::remove (sessionKey);
}

void ApiClient::publishActiveStream (std::shared_ptr<HttpStream> stream)
{
    std::lock_guard<std::mutex> guard (streamLock);
    activeStream = std::move (stream);
}

void ApiClient::clearActiveStream()
{
    std::lock_guard<std::mutex> guard (streamLock);
    activeStream.reset();
}

} // namespace krd
