#include "platform/HttpStream.h"

#include <atomic>

namespace krd
{

namespace
{
    juce::URL makeUrl (const HttpRequest& request)
    {
        // Unparsed, so that a query stays in the address even when a body is posted.
        auto url = juce::URL::createWithoutParsing (request.url);
        return request.postData.has_value() ? url.withPOSTData (*request.postData) : url;
    }

    // The framework asks WinINet for the length as a 32-bit number, which wraps above 4 GiB:
    // read the header itself as a 64-bit count. Anything but plain digits announces nothing.
    juce::int64 contentLengthOf (const juce::StringPairArray& headers)
    {
        auto value = headers["Content-Length"].trim();

        if (value.isEmpty() || value.length() > 18 || ! value.containsOnly ("0123456789"))
            return -1;

        return value.getLargeIntValue();
    }

    // The framework keeps the status line, and the empty line after the headers, as headers
    // of their own: only names that are HTTP tokens are headers.
    juce::StringPairArray headersOf (const juce::StringPairArray& raw)
    {
        juce::StringPairArray headers;

        for (int i = 0; i < raw.size(); ++i)
            if (isHttpToken (raw.getAllKeys()[i]))
                headers.set (raw.getAllKeys()[i], raw.getAllValues()[i]);

        return headers;
    }

    /** The framework's WinINet stream behind our interface. WinINet reports a body cut short
        of its Content-Length as a plain end, so the bytes are counted here; and the framework's
        stream counts as failed until it has connected, so its error is asked only after that.
    */
    class HttpStreamWindows final : public HttpStream
    {
    public:
        explicit HttpStreamWindows (const HttpRequest& request)
            : method (request.command),
              stream (std::make_unique<juce::WebInputStream> (makeUrl (request), request.postData.has_value()))
        {
            stream->withExtraHeaders (request.extraHeaders)
                   .withCustomRequestCommand (request.command)
                   .withConnectionTimeout (request.connectionTimeoutMs)
                   .withNumRedirectsToFollow (0);
        }

        bool connect() override
        {
            if (! started)
            {
                started = true;
                connected = isHttpToken (method) && ! cancelled && stream->connect (nullptr) && ! cancelled;

                if (connected)
                {
                    statusCode = stream->getStatusCode();
                    headers = headersOf (stream->getResponseHeaders());
                    totalLength = contentLengthOf (headers);
                }
            }

            return connected;
        }

        int getStatusCode() const override                                     { return connected ? statusCode : 0; }
        juce::String getResponseHeader (const juce::String& name) const override { return headers[name]; }
        juce::StringPairArray getResponseHeaders() const override               { return headers; }
        juce::int64 getTotalLength() const override                             { return totalLength; }

        // Repeated headers reach us already joined: no comma can be told from a separator.
        juce::StringArray getResponseHeaderValues (const juce::String& name) const override
        {
            return headers.containsKey (name) ? juce::StringArray { headers[name] } : juce::StringArray();
        }

        int read (void* destination, int maxBytes) override
        {
            if (maxBytes <= 0)
                return 0;

            if (! connect() || isError())
                return -1;

            auto numBytes = stream->read (destination, maxBytes);

            if (numBytes > 0)
            {
                received += numBytes;
                return numBytes;
            }

            truncated = totalLength >= 0 && received < totalLength;
            return isError() ? -1 : 0;
        }

        bool isExhausted() const override
        {
            return isError() || (started && stream->isExhausted());
        }

        bool isError() const override
        {
            return cancelled || truncated || (started && stream->isError());
        }

        void cancel() override
        {
            cancelled = true;
            stream->cancel();
        }

    private:
        const juce::String method;
        std::unique_ptr<juce::WebInputStream> stream;
        std::atomic<bool> cancelled { false };
        bool started = false, connected = false, truncated = false;
        int statusCode = 0;
        juce::StringPairArray headers;
        juce::int64 totalLength = -1;
        juce::int64 received = 0;

        JUCE_DECLARE_NON_COPYABLE (HttpStreamWindows)
    };
}

std::shared_ptr<HttpStream> createHttpStream (HttpRequest request)
{
    return std::make_shared<HttpStreamWindows> (request);
}

} // namespace krd
