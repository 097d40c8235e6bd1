#pragma once

#include "app/window/MainComponent.h"

namespace krd
{

class ApiClient;

// The Club PLUS workers. The two tasks run on the backend pool with the shared client; the
// thumbnail fetch runs on the thumbnail pool with a client of its own.

// Fetches the video catalogue; a failure leaves an empty list and the text the page shows.
MainComponent::Result plusCatalogueTask (ApiClient& client, bool spanish);

// Prepares the media source of a video for the player; the shared client makes no request.
MainComponent::Result openVideoTask (ApiClient& client, const PlusVideo& video, const juce::String& baseUrl,
                                     bool spanish);

// The thumbnail of a video, read with the stored session; null when nothing usable came.
juce::Image fetchPlusThumbnail (const juce::String& baseUrl, const juce::String& videoId);

} // namespace krd
