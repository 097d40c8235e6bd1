#include "platform/HttpStream.h"
#include "platform/linux/CurlConnectionPool.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <utility>
#include <vector>

namespace krd
{

namespace
{
    // Body bytes held between libcurl and read(); beyond this the transfer is paused.
    constexpr size_t bodyBufferCapacity = 256 * 1024;

    // Longest single wait; curl's own time-outs and cancel() end a wait earlier.
    constexpr int longestWaitMs = 1000;

    // A transfer slower than this for as long as the connection time-out is ended by libcurl with
    // an error.
    constexpr long stallBytesPerSecond = 100;

    struct EasyHandleDeleter   { void operator() (CURL* handle) const    { curl_easy_cleanup (handle); } };
    struct HeaderListDeleter   { void operator() (curl_slist* list) const { curl_slist_free_all (list); } };

    // Header values are bytes: UTF-8 when they are valid UTF-8, else taken as Latin-1.
    juce::String decodeHeaderLine (const char* data, size_t numBytes)
    {
        // libcurl's header data has no terminating zero, so the length is passed to both calls.
        if (juce::CharPointer_UTF8::isValidString (data, (int) numBytes))
            return juce::String::fromUTF8 (data, (int) numBytes);

        juce::String line;

        // The cast through unsigned char keeps high bytes positive: 0xE9 becomes 233, which is
        // "é", and not a negative number.
        for (size_t i = 0; i < numBytes; ++i)
            line += (juce::juce_wchar) (unsigned char) data[i];

        return line;
    }

    // Like OpenSSL's own tools: SSL_CERT_FILE, when set, names the trusted certificates.
    juce::String readTrustedCertificatesSetting()
    {
        auto* file = std::getenv ("SSL_CERT_FILE");
        return file != nullptr ? juce::String::fromUTF8 (file) : juce::String();
    }

    using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;
    using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

    /** An HTTP exchange on libcurl's multi interface, driven by the thread that connects and
        reads; cancel() only raises a flag and wakes that thread's wait.
    */
    class HttpStreamLinux final : public HttpStream
    {
    public:
        // Sends nothing yet; the first connect() or read() does. `request` has to be declared
        // before `multi`, because members are initialised in declaration order and borrow() needs
        // the URL.
        explicit HttpStreamLinux (HttpRequest requestToSend)
            : request (std::move (requestToSend)),
              trustedCertificates (readTrustedCertificatesSetting()),
              multi (CurlConnectionPool::instance().borrow (request.url))
        {
            easy.reset (curl_easy_init());
        }

        ~HttpStreamLinux() override
        {
            // libcurl wants an easy handle taken out of its multi handle before either is cleaned
            // up, and the pool must receive a multi handle with no transfer in it.
            if (addedToMulti)
                curl_multi_remove_handle (multi.get(), easy.get());

            easy.reset();

            // Only a clean ending leaves a connection fit for the next request; any other
            // ending closes it with this multi handle.
            if (! cancelled && (! started || (finished && ! failed)))
                CurlConnectionPool::instance().giveBack (request.url, std::move (multi));
        }

        bool connect() override
        {
            // The exchange is started once; later calls only repeat the outcome.
            if (! started)
                start();

            // A cancel that comes after the reply leaves it a reply; the reads then fail.
            return headersComplete;
        }

        int getStatusCode() const override
        {
            return headersComplete ? statusCode : 0;
        }

        juce::String getResponseHeader (const juce::String& name) const override
        {
            return getResponseHeaderValues (name).joinIntoString (",");
        }

        juce::StringArray getResponseHeaderValues (const juce::String& name) const override
        {
            juce::StringArray values;

            for (auto& [lineName, value] : headerLines)
                if (lineName.equalsIgnoreCase (name))
                    values.add (value);

            return values;
        }

        juce::StringPairArray getResponseHeaders() const override
        {
            juce::StringPairArray headers;

            for (auto& [name, value] : headerLines)
                headers.set (name, headers.containsKey (name) ? headers[name] + "," + value : value);

            return headers;
        }

        juce::int64 getTotalLength() const override
        {
            return totalLength;
        }

        int read (void* destination, int maxBytes) override
        {
            if (maxBytes <= 0)
                return 0;

            // connect() is called here too, so a caller may read without connecting first.
            if (! connect() || cancelled)
                return -1;

            // The transfer is driven only when the buffer is empty, so fillBuffer() can discard
            // its contents without losing bytes.
            if (bufferedBytes() == 0)
                fillBuffer();

            // Checked again because the cancel may have come during the wait in fillBuffer().
            if (cancelled)
                return -1;

            auto numBytes = (int) std::min (bufferedBytes(), (size_t) maxBytes);

            // Bytes that arrived before a failure are delivered first; only then does the failure
            // show as -1. A clean end gives 0.
            if (numBytes == 0)
                return failed ? -1 : 0;

            memcpy (destination, buffer.data() + readPosition, (size_t) numBytes);
            readPosition += (size_t) numBytes;
            return numBytes;
        }

        bool isExhausted() const override
        {
            // A transfer that has finished is not exhausted while bytes from it are still
            // buffered.
            return cancelled || (finished && bufferedBytes() == 0);
        }

        bool isError() const override
        {
            return failed;
        }

        void cancel() override
        {
            // The flags are raised before the wake-up, so the woken thread sees them. Only atomics
            // and curl_multi_wakeup are used here, the latter being a multi call that libcurl
            // allows from another thread.
            cancelled = true;
            failed = true;
            curl_multi_wakeup (multi.get());
        }

    private:
        void start()
        {
            // Set before anything can fail, so a failed start is not tried again.
            started = true;

            if (multi == nullptr || easy == nullptr || ! configure()
                 || curl_multi_add_handle (multi.get(), easy.get()) != CURLM_OK)
            {
                // Both flags are needed: `finished` keeps runUntil() from driving a transfer that
                // was never added, and `failed` keeps the handle out of the pool.
                failed = true;
                finished = true;
                return;
            }

            addedToMulti = true;
            runUntil ([this] { return headersComplete; });

            // Stays -1 when the reply gives no length; libcurl reports the same value for an
            // unknown one.
            curl_off_t length = -1;

            if (headersComplete && curl_easy_getinfo (easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
                totalLength = length;
        }

        bool configure()
        {
            auto* handle = easy.get();
            // At least 1, because libcurl reads a connection time-out of 0 as its own default.
            auto timeoutMs = std::max (1, request.connectionTimeoutMs);

            // A command rejected by isHttpToken stops the request before anything is sent. The
            // protocol list makes libcurl refuse other schemes, such as file or ftp.
            auto ok = isHttpToken (request.command)
                   && curl_easy_setopt (handle, CURLOPT_URL, request.url.toRawUTF8()) == CURLE_OK
                   && curl_easy_setopt (handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;

            // libcurl must not use signals for its time-outs in a process with several threads.
            curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt (handle, CURLOPT_SHARE, CurlConnectionPool::instance().share());
            // Redirects are not followed: the caller sees the 3xx status and its headers.
            curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt (handle, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt (handle, CURLOPT_SSL_VERIFYHOST, 2L);
            // Otherwise a proxy's "200" answer to CONNECT would reach takeHeaderLine() and
            // complete the headers before the real reply.
            curl_easy_setopt (handle, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
            curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT_MS, (long) timeoutMs);
            curl_easy_setopt (handle, CURLOPT_LOW_SPEED_LIMIT, stallBytesPerSecond);
            // Rounded up to whole seconds: 1500 ms gives 2 and 1 ms gives 1. Rounding down could
            // give 0, which turns the stall check off.
            curl_easy_setopt (handle, CURLOPT_LOW_SPEED_TIME, (long) ((timeoutMs + 999) / 1000));
           #if LIBCURL_VERSION_NUM >= 0x075700
            // A cancelled name look-up must not hold up the clean-up.
            curl_easy_setopt (handle, CURLOPT_QUICK_EXIT, 1L);
           #endif

            if (trustedCertificates.isNotEmpty())
                ok = ok && curl_easy_setopt (handle, CURLOPT_CAINFO, trustedCertificates.toRawUTF8()) == CURLE_OK;

            curl_easy_setopt (handle, CURLOPT_HEADERFUNCTION, onHeaderLine);
            curl_easy_setopt (handle, CURLOPT_HEADERDATA, this);
            curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, onBodyBytes);
            curl_easy_setopt (handle, CURLOPT_WRITEDATA, this);

            // Follows the other options but comes before the transfer is added; the method depends
            // on whether there is a body.
            setMethodAndBody();
            return ok && setHeaders();
        }

        void setMethodAndBody()
        {
            auto* handle = easy.get();

            if (request.postData.has_value())
            {
                // A reference into `request`, not a copy: libcurl keeps only the pointer given as
                // CURLOPT_POSTFIELDS, so the block must stay unchanged until the transfer ends.
                auto& data = *request.postData;
                curl_easy_setopt (handle, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t) data.getSize());
                // An empty body still gets a non-null pointer; with a null one libcurl would ask
                // its read callback for the body.
                curl_easy_setopt (handle, CURLOPT_POSTFIELDS, data.isEmpty() ? "" : static_cast<const char*> (data.getData()));
            }

            // Setting a body makes libcurl send POST, and no body means GET, so only other names
            // need an override: PUT with a body sets CUSTOMREQUEST. HEAD needs NOBODY, or libcurl
            // would wait for a body that never comes.
            if (request.command == "HEAD")
                curl_easy_setopt (handle, CURLOPT_NOBODY, 1L);
            else if (request.command != (request.postData.has_value() ? "POST" : "GET"))
                curl_easy_setopt (handle, CURLOPT_CUSTOMREQUEST, request.command.toRawUTF8());
        }

        bool setHeaders()
        {
            auto lines = juce::StringArray::fromLines (request.extraHeaders);

            // A body is sent at once, without waiting for a "100 Continue".
            lines.add ("Expect:");

            for (auto& line : lines)
            {
                if (line.trim().isEmpty())
                    continue;

                // Returns the head of the list, or null when out of memory; in that case
                // headerList still owns the old list.
                auto* extended = curl_slist_append (headerList.get(), line.trim().toRawUTF8());

                if (extended == nullptr)
                    return false;

                // Released first because `extended` is usually the same head pointer, and reset()
                // alone would free the list it had just been given.
                headerList.release();
                headerList.reset (extended);
            }

            // libcurl does not copy the list, so headerList must live as long as the transfer.
            return curl_easy_setopt (easy.get(), CURLOPT_HTTPHEADER, headerList.get()) == CURLE_OK;
        }

        void fillBuffer()
        {
            buffer.clear();
            readPosition = 0;

            if (paused)
            {
                // Cleared before resuming, since curl_easy_pause may call onBodyBytes() at once,
                // and that may pause the transfer again. The buffer is emptied earlier for the
                // same reason.
                paused = false;
                curl_easy_pause (easy.get(), CURLPAUSE_CONT);
            }

            runUntil ([this] { return bufferedBytes() > 0; });
        }

        template <typename Condition>
        void runUntil (Condition isReached)
        {
            // Each round lets libcurl do what it can without blocking, notes a finished transfer,
            // tests the condition and only then waits. Testing before the wait means it does not
            // sleep on data already received.
            while (! finished && ! cancelled)
            {
                int running = 0;

                if (curl_multi_perform (multi.get(), &running) != CURLM_OK)
                {
                    failed = true;
                    finished = true;
                    return;
                }

                collectResult();

                if (isReached() || finished || cancelled)
                    return;

                // A wake-up sent just before this call is not lost: libcurl then makes the next
                // poll return at once.
                curl_multi_poll (multi.get(), nullptr, 0, longestWaitMs, nullptr);
            }
        }

        void collectResult()
        {
            int remaining = 0;

            while (auto* message = curl_multi_info_read (multi.get(), &remaining))
            {
                if (message->msg != CURLMSG_DONE)
                    continue;

                // The multi handle holds a single transfer, so one DONE message ends the exchange,
                // whether well or badly.
                finished = true;

                if (message->data.result != CURLE_OK)
                    failed = true;
            }
        }

        void takeHeaderLine (const juce::String& line)
        {
            if (headersComplete)
                return; // trailers

            if (line.startsWith ("HTTP/"))
            {
                // A new reply: after an interim 1xx, only the final one counts.
                statusCode = line.fromFirstOccurrenceOf (" ", false, false).getIntValue();
                headerLines.clear();
                return;
            }

            if (line.isEmpty())
            {
                headersComplete = statusCode >= 200;
                return;
            }

            auto name = line.upToFirstOccurrenceOf (":", false, false).trim();
            auto value = line.fromFirstOccurrenceOf (":", false, false).trim();

            if (name.isNotEmpty())
                headerLines.emplace_back (name, value);
        }

        size_t bufferedBytes() const
        {
            return buffer.size() - readPosition;
        }

        static size_t onHeaderLine (char* data, size_t size, size_t count, void* user)
        {
            auto numBytes = size * count;
            // The blank line that ends the headers arrives as a bare line ending and becomes empty
            // here, which is what takeHeaderLine() looks for.
            auto line = decodeHeaderLine (data, numBytes).trimCharactersAtEnd ("\r\n");
            static_cast<HttpStreamLinux*> (user)->takeHeaderLine (line);
            // Any other count would make libcurl abort the transfer with a write error.
            return numBytes;
        }

        static size_t onBodyBytes (char* data, size_t size, size_t count, void* user)
        {
            auto& stream = *static_cast<HttpStreamLinux*> (user);
            auto numBytes = size * count;

            // Tested before appending, so the buffer may pass the limit by one delivery: 262,143
            // bytes held plus 16,384 new ones makes 278,527.
            if (stream.bufferedBytes() >= bodyBufferCapacity)
            {
                // The reader is behind: libcurl keeps these bytes until the transfer resumes.
                stream.paused = true;
                return CURL_WRITEFUNC_PAUSE;
            }

            stream.buffer.insert (stream.buffer.end(), data, data + numBytes);
            return numBytes;
        }

        HttpRequest request;
        juce::String trustedCertificates;
        HeaderList headerList;
        CurlMultiHandle multi;
        EasyHandle easy;
        bool addedToMulti = false;

        // Atomic because cancel() writes them from another thread while the driving thread tests
        // them.
        std::atomic<bool> cancelled { false }, failed { false };
        // Not atomic: these are written only by the thread that connects and reads.
        bool started = false, headersComplete = false, finished = false, paused = false;

        int statusCode = 0;
        std::vector<std::pair<juce::String, juce::String>> headerLines; // as received, repeated names apart
        juce::int64 totalLength = -1;

        std::vector<char> buffer;
        // Bytes before this position have been read already; it must never pass buffer.size(), or
        // bufferedBytes() would wrap round to a huge number.
        size_t readPosition = 0;

        JUCE_DECLARE_NON_COPYABLE (HttpStreamLinux)
    };
}

std::shared_ptr<HttpStream> createHttpStream (HttpRequest request)
{
    // A thread that calls cancel() needs its own shared_ptr, so that the stream cannot be
    // destroyed during the call.
    return std::make_shared<HttpStreamLinux> (std::move (request));
}

} // namespace krd
