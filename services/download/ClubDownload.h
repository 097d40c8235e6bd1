#pragma once

#include "services/backend/ApiResponse.h"
#include "services/catalogue/ProductInfo.h"

#include <functional>

namespace krd
{

// The package of one membership product, as the backend's ticket names it.
struct ClubDownloadTicket
{
    juce::String url;       // "https://" in any letter case
    juce::String filename;  // already passed through sanitiseDownloadName
    juce::String version;   // may be empty
};

// Sends one backend request: method, path, body (query parameters for "GET").
using ClubRequestFunction = std::function<ApiResponse (const juce::String& method,
                                                       const juce::String& path,
                                                       const juce::var& body)>;

// Asks "/club/downloads" for the ticket of a full product on "windows" or "macos".
// On failure the ticket is left empty.
juce::Result requestClubDownload (const ClubRequestFunction& sendRequest, const ProductInfo& product,
                                  const juce::String& platform, ClubDownloadTicket& ticket);

// Reads a downloads reply into the ticket, picking the companion effect's own package when the
// product is the effect. On failure the ticket is left empty.
juce::Result parseClubDownload (const ApiResponse& response, const ProductInfo& product,
                                const juce::String& platform, ClubDownloadTicket& ticket);

} // namespace krd
