/*
 * Asks the backend for a grant to one video and serves byte ranges of it through fetchMediaRange.
 * prepare() has to succeed first, because it alone loads the session; read() then renews the grant
 * as needed through requestAccess(). The mutex guards the grant fields and is held during a grant
 * request, so other readers wait for the new grant, but it is released during a fetch, so several
 * ranges can load at once.
 */
#include "plus/media/MediaSource.h"

#include "plus/media/MediaAccessReply.h"
#include "plus/media/MediaFetch.h"
#include "plus/media/PlusErrorText.h"
#include "services/backend/RequestBody.h"

namespace krd::plus
{

namespace
{
    // A grant is renewed once this little of it is left, so that no fetch starts on a grant
    // about to run out.
    constexpr juce::int64 renewalMarginSeconds = 20;

    bool isVideoId (const juce::String& id)
    {
        // The id goes unescaped into the request path, so nothing like a slash or a query
        // character may get through.
        return id.length() == 24 && id.containsOnly ("0123456789abcdef");
    }

    MediaChunk failedChunk (const juce::Result& failure)
    {
        MediaChunk chunk;
        chunk.error = failure.getErrorMessage();
        return chunk;
    }
}

MediaSource::MediaSource (const juce::String& baseUrl, const juce::String& videoIdToOpen, bool useSpanish,
                          UnixClock clockToUse)
    : api (baseUrl),
      videoId (videoIdToOpen),
      spanish (useSpanish),
      clock (std::move (clockToUse))
{
}

juce::Result MediaSource::prepare()
{
    if (! isVideoId (videoId))
        return juce::Result::fail ("Invalid video ID");

    std::lock_guard<std::mutex> guard (lock);

    // A secondary client: it reads the stored session and never deletes it.
    if (auto loaded = api.loadSession (true); loaded.failed())
        return loaded;

    if (api.getToken().isEmpty())
        return juce::Result::fail (juce::String::fromUTF8 ("Vuelve a iniciar sesión para ver PLUS."));

    return requestAccess();
}

juce::Result MediaSource::requestAccess()
{
    const auto response = api.request ("POST", "/club/plus/videos/" + videoId + "/access",
                                       makeObject ({ { "kind", "video" } }), true);

    if (response.status < 200 || response.status > 299 || response.error.isNotEmpty())
        return juce::Result::fail (plusErrorMessage (response, spanish));

    MediaAccess grant;

    if (parseMediaAccess (response.json, grant, nowSeconds()).failed() || grant.contentType != "video/mp4")
        return juce::Result::fail (juce::String::fromUTF8 ("La respuesta de vídeo no es válida."));

    // Zero means no grant has been stored yet. After that the size is fixed, since ranges already
    // handed out belong to a file of that length.
    if (firstSize > 0 && firstSize != grant.size)
        return juce::Result::fail (juce::String::fromUTF8 ("El vídeo ha cambiado. Vuelve a abrirlo."));

    // Stored only after every check has passed, so a failed renewal leaves the previous grant
    // whole.
    firstSize = grant.size;
    mediaToken = grant.mediaToken;
    contentType = grant.contentType;
    codec = grant.codec;
    size = grant.size;
    expiresAt = grant.expiresAt;
    return juce::Result::ok();
}

MediaChunk MediaSource::read (juce::int64 first, juce::int64 last)
{
    MediaAccess grant;
    juce::String baseUrl;

    {
        std::lock_guard<std::mutex> guard (lock);

        // At 1000 s, a grant ending at 1020 is renewed and one ending at 1021 is still used.
        if (expiresAt <= nowSeconds() + renewalMarginSeconds)
            if (auto renewed = requestAccess(); renewed.failed())
                return failedChunk (renewed);

        grant = copyGrant();
        baseUrl = api.getBaseUrl();
    }

    auto chunk = fetchMediaRange (baseUrl, grant, first, last, spanish);

    if (! chunk.accessExpired)
        return chunk;

    {
        std::lock_guard<std::mutex> guard (lock);

        // Readers that met the same expired grant renew it once: the first one in.
        if (mediaToken == grant.mediaToken)
            if (auto renewed = requestAccess(); renewed.failed())
                return failedChunk (renewed);

        grant = copyGrant();
    }

    // There is one retry only: if this fetch also reports an expired grant, the caller gets that
    // chunk.
    return fetchMediaRange (baseUrl, grant, first, last, spanish);
}

juce::Result MediaSource::probe()
{
    // Going through read() means that a check can also renew the grant.
    const auto chunk = read (0, 0);

    if (chunk.error.isEmpty() && ! chunk.data.empty())
        return juce::Result::ok();

    return juce::Result::fail (chunk.error);
}

// Call with the lock held, so that the token and its expiry come from the same grant.
MediaAccess MediaSource::copyGrant() const
{
    return { mediaToken, contentType, codec, size, expiresAt };
}

// The clock gives milliseconds, while expiresAt is compared in seconds.
juce::int64 MediaSource::nowSeconds() const
{
    return clock() / 1000;
}

} // namespace krd::plus
