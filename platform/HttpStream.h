#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace krd
{

/** One HTTP(S) request. Redirects are never followed: a 3xx reply is returned like any status. */
struct HttpRequest
{
    juce::String url;
    juce::String command { "GET" };              // request method as sent
    juce::String extraHeaders;                   // "Name: value\r\n" lines, sent in this order
    std::optional<juce::MemoryBlock> postData;   // sent as the body when set
    int connectionTimeoutMs = 15000;             // bounds connecting, and a transfer stalled below 100 bytes/s that long
};

/** A blocking HTTP exchange whose body is read as a stream.

    One thread drives the stream (connect, read, the getters); cancel() may come from any
    other thread at any time, which is why streams are held by shared pointer.
    TLS peer and host names are always verified. Streams to the same host may reuse a connection
    that an earlier stream left idle, one stream at a time; the connection of a stream that was
    cancelled, failed or dropped before its whole reply came is closed, never reused.
*/
class HttpStream
{
public:
    virtual ~HttpStream() = default;

    /** Sends the request and waits for the status and the headers; false when no reply came. */
    virtual bool connect() = 0;

    /** The reply's status code; 0 without a reply. */
    virtual int getStatusCode() const = 0;

    /** Case-insensitive; empty when absent. Repeated headers are joined with ",". */
    virtual juce::String getResponseHeader (const juce::String& name) const = 0;

    /** Case-insensitive: the whole value of each header line of that name, in the order received;
        empty when absent. The framework's WinINet stream hands repeated headers over joined with
        ",", so there they come as one value.
    */
    virtual juce::StringArray getResponseHeaderValues (const juce::String& name) const = 0;

    /** Every header of the reply, with case-insensitive keys. */
    virtual juce::StringPairArray getResponseHeaders() const = 0;

    /** The announced Content-Length; -1 when the reply gives none. */
    virtual juce::int64 getTotalLength() const = 0;

    /** Reads body bytes: more than 0 bytes, 0 at the end of the body, -1 on error. Bytes that
        came before a failure are still handed out first; after cancel() reads give -1.
    */
    virtual int read (void* destination, int maxBytes) = 0;

    /** True once the exchange is over and every byte received has been read, and after cancel(). */
    virtual bool isExhausted() const = 0;

    /** Transport failure, time-out, a body cut short of its Content-Length, or cancel. */
    virtual bool isError() const = 0;

    /** Aborts connecting, the TLS handshake, the wait for the reply or a read within about
        100 ms; callable from any thread, and final.
    */
    virtual void cancel() = 0;
};

/** True for a non-empty HTTP token, as a method or a header name must be. A stream whose method
    is not one sends nothing, and its connect() fails.
*/
bool isHttpToken (const juce::String& text);

/** Creates the platform's stream for a request; nothing is sent before connect(). */
std::shared_ptr<HttpStream> createHttpStream (HttpRequest request);

} // namespace krd
