#pragma once

#include "platform/HttpStream.h"

namespace krd
{

// A GET of one file (a package, an installer, a manifest) that no cache may answer.
inline HttpRequest makeFileRequest (const juce::String& url, const char* acceptedType)
{
    HttpRequest request;
    request.url = url;
    request.extraHeaders = juce::String ("Accept: ") + acceptedType + "\r\nCache-Control: no-store\r\n";
    return request;
}

} // namespace krd
