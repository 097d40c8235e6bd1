/*
 * Fetches the video catalogue, prepares a video for playback and loads single thumbnails. The two
 * tasks fill a Result for the message thread and end by noting whether the shared client holds a
 * token. A thumbnail takes two steps instead, an access grant and then a ranged media fetch, and
 * the first check that fails on the way ends it with a null image.
 */
#include "app/tasks/PlusTasks.h"

#include "app/look/LocalText.h"
#include "plus/catalogue/PlusCatalogue.h"
#include "plus/media/MediaAccessReply.h"
#include "plus/media/MediaFetch.h"
#include "plus/media/MediaSource.h"
#include "plus/media/PlusErrorText.h"
#include "plus/media/ThumbnailCheck.h"
#include "services/backend/ApiClient.h"
#include "services/backend/RequestBody.h"

namespace krd
{

namespace
{
// In bytes, 1024 * 1024; a grant of exactly this size still passes.
constexpr juce::int64 largestThumbnail = 1048576;
constexpr int largestThumbnailWidth = 1280, largestThumbnailHeight = 720;

bool succeeded (const ApiResponse& response)
{
    return response.status >= 200 && response.status <= 299 && response.error.isEmpty();
}

// Returns the text to show, or an empty string on success. Entries are added only after the whole
// reply has parsed, so a bad catalogue adds none.
juce::String readCatalogue (const juce::var& reply, bool spanish, std::vector<PlusVideoEntry>& entries)
{
    std::vector<PlusVideo> videos;

    if (parsePlusCatalogue (reply, videos).failed())
        return localText (spanish, "La biblioteca no ha devuelto un catálogo válido.",
                          "The library returned an invalid catalogue.");

    for (auto& video : videos)
        entries.push_back ({ std::move (video), {} });

    return {};
}
} // namespace

MainComponent::Result plusCatalogueTask (ApiClient& client, bool spanish)
{
    MainComponent::Result result;
    result.isPlusResult = true;

    auto response = client.request ("GET", "/club/plus/videos", {}, false);

    if (! succeeded (response))
        result.plusError = plusErrorMessage (response, spanish);
    else
        result.plusError = readCatalogue (response.json, spanish, result.plusVideos);

    // Moves the response away, so it has to come after the branches that read its status, error
    // and JSON.
    copyResponse (result, std::move (response));
    result.message = result.plusError.isNotEmpty() ? result.plusError
                                                   : localText (spanish, "Biblioteca PLUS actualizada.", "PLUS library updated.");
    result.signedIn = client.getToken().isNotEmpty();
    return result;
}

MainComponent::Result openVideoTask (ApiClient& client, const PlusVideo& video, const juce::String& baseUrl,
                                     bool spanish)
{
    MainComponent::Result result;
    auto source = std::make_shared<plus::MediaSource> (baseUrl, video.id, spanish);
    const auto prepared = source->prepare();

    // The source is handed over only when it is prepared, because a set mediaSource makes the
    // window open a player.
    if (prepared.wasOk())
    {
        result.mediaSource = std::move (source);
        result.videoTitle = video.title;
        result.message = localText (spanish, "Reproductor PLUS abierto.", "PLUS player opened.");
    }
    else
    {
        result.message = prepared.getErrorMessage();
    }

    result.signedIn = client.getToken().isNotEmpty();
    return result;
}

juce::Image fetchPlusThumbnail (const juce::String& baseUrl, const juce::String& videoId)
{
    ApiClient client (baseUrl);

    if (client.loadSession (true).failed() || client.getToken().isEmpty())
        return {};

    const auto response = client.request ("POST", "/club/plus/videos/" + videoId + "/access",
                                          makeObject ({ { "kind", "thumbnail" } }), true);
    if (! succeeded (response))
        return {};

    MediaAccess grant;
    if (parseMediaAccess (response.json, grant, juce::Time::currentTimeMillis() / 1000).failed()
        || grant.contentType != "image/jpeg" || grant.size > largestThumbnail)
        return {};

    // The range names its first and last byte: a grant of 1000 bytes asks for 0 to 999.
    const auto chunk = plus::fetchMediaRange (baseUrl, grant, 0, grant.size - 1, true);
    if (chunk.error.isNotEmpty() || chunk.data.empty() || ! isValidThumbnailJpeg (chunk.data))
        return {};

    auto image = juce::ImageFileFormat::loadFrom (chunk.data.data(), chunk.data.size());
    // A picture that cannot be decoded has width and height 0, so it passes this test and goes
    // back as the null image.
    if (image.getWidth() > largestThumbnailWidth || image.getHeight() > largestThumbnailHeight)
        return {};

    return image;
}

} // namespace krd
