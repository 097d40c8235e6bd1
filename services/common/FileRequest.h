#pragma once

#include "platform/HttpStream.h"

namespace krd
{

// The headers of a file GET that no cache may answer: a package or an installer, or a manifest.
constexpr const char* binaryFileHeaders = "Accept: application/octet-stream\r\nCache-Control: no-store\r\n";
constexpr const char* jsonFileHeaders = "Accept: application/json\r\nCache-Control: no-store\r\n";

// A GET of one file (a package, an installer, a manifest) with one of the header sets above.
inline HttpRequest makeFileRequest (const juce::String& url, const char* headers)
{
    HttpRequest request;
    request.url = url;
    request.extraHeaders = headers;
    return request;
}

} // namespace krd
