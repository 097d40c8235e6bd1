/*
 * Keeps idle libcurl multi handles, with the connections inside them, in one queue ordered by the
 * time they came back. borrow() takes the newest handle whose origin matches the URL or makes a
 * new one; giveBack() appends a handle and trims the queue by age, per origin and in total. One
 * mutex guards the queue, and handles that must go are moved out under it and cleaned up after it
 * is released. A libcurl share with its own locks carries TLS sessions and name look-ups across
 * all handles.
 */
#include "platform/linux/CurlConnectionPool.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

namespace krd
{

namespace
{
    using Clock = std::chrono::steady_clock;

    // Enough for the backend worker, the thumbnail jobs and a media source at once.
    constexpr size_t idlePerOrigin = 4;
    // Limit over all origins together; beyond it the handle idle longest goes, whichever origin it
    // served.
    constexpr size_t idleInAll = 16;

    // libcurl reuses no connection idle for longer than this (CURLOPT_MAXAGE_CONN's default),
    // so keeping one longer only holds a socket.
    constexpr auto idleLifetime = std::chrono::seconds (118);

    struct UrlDeleter { void operator() (CURLU* url) const { curl_url_cleanup (url); } };

    juce::String urlPart (CURLU* url, CURLUPart part, unsigned int flags = 0)
    {
        char* text = nullptr;

        if (curl_url_get (url, part, &text, flags) != CURLUE_OK || text == nullptr)
            return {};

        // Copied before curl_free, since libcurl allocated the text and it has to be freed with
        // libcurl's own function.
        auto result = juce::String::fromUTF8 (text);
        curl_free (text);
        return result;
    }

    // Read by libcurl's own parser, so that the key names the host the transfer really reaches.
    juce::String originOf (const juce::String& url)
    {
        std::unique_ptr<CURLU, UrlDeleter> parsed (curl_url());

        if (parsed == nullptr || curl_url_set (parsed.get(), CURLUPART_URL, url.toRawUTF8(), 0) != CURLUE_OK)
            return {};

        auto scheme = urlPart (parsed.get(), CURLUPART_SCHEME);
        auto host = urlPart (parsed.get(), CURLUPART_HOST);
        // The default port is filled in, so an https URL without a port gets the same key as one
        // that names 443.
        auto port = urlPart (parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);

        if (scheme.isEmpty() || host.isEmpty())
            return {};

        // Scheme and host ignore case, so spellings that differ only in case must share one key.
        return (scheme + "://" + host + ":" + port).toLowerCase();
    }

    CurlMultiHandle makeMulti()
    {
        CurlMultiHandle multi (curl_multi_init());

        // One transfer at a time, so one connection is all that it can reuse.
        if (multi != nullptr)
            curl_multi_setopt (multi.get(), CURLMOPT_MAXCONNECTS, 1L);

        return multi;
    }
}

struct CurlConnectionPool::Shared
{
    struct Idle
    {
        juce::String origin;
        CurlMultiHandle multi;
        Clock::time_point since;
    };

    Shared()
    {
        // Runs inside the first instance() call, before the pool can hand out a share or a multi
        // handle.
        curl_global_init (CURL_GLOBAL_DEFAULT);
        share = curl_share_init();

        if (share == nullptr)
            return;

        // The lock callbacks are set before any data is shared, as several threads run transfers
        // on this share at once.
        curl_share_setopt (share, CURLSHOPT_LOCKFUNC, lockData);
        curl_share_setopt (share, CURLSHOPT_UNLOCKFUNC, unlockData);
        curl_share_setopt (share, CURLSHOPT_USERDATA, this);
        curl_share_setopt (share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt (share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }

    static void lockData (CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<Shared*> (user)->dataLocks[(size_t) data].lock();
    }

    static void unlockData (CURL*, curl_lock_data data, void* user)
    {
        static_cast<Shared*> (user)->dataLocks[(size_t) data].unlock();
    }

    // Returns the handles that have to go, to be cleaned up outside the lock.
    std::vector<CurlMultiHandle> dropExpired (Clock::time_point now)
    {
        std::vector<CurlMultiHandle> expired;

        // The queue is oldest first, so the search stops at the first entry still young enough. An
        // entry idle for exactly 118 seconds stays.
        while (! idle.empty() && now - idle.front().since > idleLifetime)
        {
            expired.push_back (std::move (idle.front().multi));
            idle.pop_front();
        }

        return expired;
    }

    // One mutex for each kind of data libcurl can name, indexed by curl_lock_data, so a name
    // look-up does not wait for a TLS session.
    std::mutex dataLocks[CURL_LOCK_DATA_LAST];
    CURLSH* share = nullptr;

    std::mutex idleLock;
    // giveBack() reads the clock under idleLock and appends at the back; dropExpired() relies on
    // the order this gives.
    std::deque<Idle> idle; // oldest first
};

CurlConnectionPool& CurlConnectionPool::instance()
{
    // Never deleted: a plain static object would be destroyed during exit, when a stream may still
    // give its handle back.
    static auto* pool = new CurlConnectionPool();
    return *pool;
}

CurlConnectionPool::CurlConnectionPool()
    : shared (std::make_unique<Shared>())
{
}

CURLSH* CurlConnectionPool::share() const
{
    return shared->share;
}

CurlMultiHandle CurlConnectionPool::borrow (const juce::String& url)
{
    auto origin = originOf (url);
    CurlMultiHandle found;
    // Declared outside the locked block, so these handles close their connections only after
    // idleLock is free and other threads are not held up.
    std::vector<CurlMultiHandle> expired;

    {
        const std::lock_guard<std::mutex> lock (shared->idleLock);
        expired = shared->dropExpired (Clock::now());
        auto& idle = shared->idle;

        // The most recently used one holds the connection least likely to have been closed.
        auto match = std::find_if (idle.rbegin(), idle.rend(), [&origin] (auto& entry) { return entry.origin == origin; });

        // A URL that could not be parsed has an empty origin and always gets a new handle.
        if (origin.isNotEmpty() && match != idle.rend())
        {
            found = std::move (match->multi);
            // A reverse iterator's base() lies one element further on: for a match at index 1,
            // match.base() is index 2 and next (match).base() is index 1.
            idle.erase (std::next (match).base());
        }
    }

    return found != nullptr ? std::move (found) : makeMulti();
}

void CurlConnectionPool::giveBack (const juce::String& url, CurlMultiHandle multi)
{
    auto origin = originOf (url);

    // On this return `multi` is destroyed with the call, which closes its connection.
    if (origin.isEmpty() || multi == nullptr)
        return;

    std::vector<CurlMultiHandle> dropped;

    {
        const std::lock_guard<std::mutex> lock (shared->idleLock);
        auto now = Clock::now();
        dropped = shared->dropExpired (now);
        auto& idle = shared->idle;
        idle.push_back ({ origin, std::move (multi), now });

        // The count includes the handle just added. The fifth of one origin pushes out that
        // origin's oldest, so removing one is enough to restore the limit.
        auto sameOrigin = (size_t) std::count_if (idle.begin(), idle.end(), [&origin] (auto& entry) { return entry.origin == origin; });

        if (sameOrigin > idlePerOrigin)
        {
            auto oldest = std::find_if (idle.begin(), idle.end(), [&origin] (auto& entry) { return entry.origin == origin; });
            dropped.push_back (std::move (oldest->multi));
            idle.erase (oldest);
        }

        // At most one handle is added for each call, so the total reaches 17 at worst and a single
        // removal suffices.
        if (idle.size() > idleInAll)
        {
            dropped.push_back (std::move (idle.front().multi));
            idle.pop_front();
        }
    }
}

} // namespace krd
