/*
 * Checks a media grant from the backend and copies it out only when every field passes.
 * parseMediaAccess tests the number types, fills a local grant and then judges all fields
 * together, so a caller sees either a complete grant or an empty one.
 */
#include "plus/media/MediaAccessReply.h"

namespace krd
{

namespace
{
    constexpr int tokenLength = 64;
    constexpr juce::int64 largestSize = 1073741824;
    constexpr juce::int64 longestGrantSeconds = 150;

    bool isJsonInteger (const juce::var& value)
    {
        return value.isInt() || value.isInt64();
    }

    bool isKnownContentType (const juce::String& type)
    {
        return type == "video/mp4" || type == "image/jpeg";
    }

    bool isKnownCodec (const juce::String& codec)
    {
        return codec == "auto" || codec == "h264" || codec == "hevc" || codec == "jpeg";
    }
}

bool isMediaToken (const juce::String& text)
{
    return text.length() == tokenLength && text.containsOnly ("0123456789abcdef");
}

juce::Result parseMediaAccess (const juce::var& reply, MediaAccess& access, juce::int64 nowSeconds)
{
    access = {};
    const auto invalid = juce::Result::fail ("Invalid media access");

    // Comes before the casts below, which would quietly turn a text or a missing field into a
    // number.
    for (const auto* key : { "schema_version", "size", "expires_at" })
        if (! isJsonInteger (reply[key]))
            return invalid;

    MediaAccess grant;
    grant.mediaToken = reply["media_token"].toString();
    grant.contentType = reply["content_type"].toString();
    grant.codec = reply["codec"].toString();
    grant.size = (juce::int64) reply["size"];
    grant.expiresAt = (juce::int64) reply["expires_at"];

    // With nowSeconds at 1000, an expiry from 1001 to 1150 is accepted; 1000 has already ended and
    // 1151 is too far ahead. A local clock that is wrong can therefore refuse a good grant.
    const auto valid = (juce::int64) reply["schema_version"] == 1
                    && isMediaToken (grant.mediaToken)
                    && grant.size >= 1 && grant.size <= largestSize
                    && nowSeconds < grant.expiresAt
                    && grant.expiresAt <= nowSeconds + longestGrantSeconds
                    && isKnownContentType (grant.contentType)
                    && isKnownCodec (grant.codec);

    if (! valid)
        return invalid;

    access = std::move (grant);
    return juce::Result::ok();
}

} // namespace krd
