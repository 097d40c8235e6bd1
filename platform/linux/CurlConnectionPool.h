#pragma once

#include <curl/curl.h>

#include <juce_core/juce_core.h>

#include <memory>

namespace krd
{

struct CurlMultiDeleter { void operator() (CURLM* handle) const { curl_multi_cleanup (handle); } };

using CurlMultiHandle = std::unique_ptr<CURLM, CurlMultiDeleter>;

/** What requests of this process share, so that requests to the same host skip the TCP and TLS
    handshakes and the name look-up.

    TLS sessions and name look-ups sit in one libcurl share, locked per kind of data. Connections
    stay in the multi handle whose transfer used them: each stream borrows a multi handle of its
    own for its whole life and gives it back only when its exchange ended cleanly, so a connection
    is only ever driven by one thread, and the connection of a failed, unfinished or cancelled
    exchange is closed, never handed on.
*/
class CurlConnectionPool
{
public:
    /** The process's pool; it lives until the process ends, so no stream can outlive it. */
    static CurlConnectionPool& instance();

    /** A multi handle that last served the same scheme, host and port, or a fresh one; null
        when libcurl has no memory left.
    */
    CurlMultiHandle borrow (const juce::String& url);

    /** Keeps a multi handle whose transfer ended cleanly for the next request to that origin. */
    void giveBack (const juce::String& url, CurlMultiHandle multi);

    /** The share to set on every easy handle (CURLOPT_SHARE); null when it could not be made. */
    CURLSH* share() const;

private:
    CurlConnectionPool();

    struct Shared;
    std::unique_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (CurlConnectionPool)
};

} // namespace krd
