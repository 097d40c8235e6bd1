#include "services/update/UpdateRules.h"

#include "services/catalogue/BuildSettings.h"

#include <regex>
#include <sodium.h>

namespace krd
{

namespace
{
    // Empty text passes here; the callers' later tests refuse it.
    bool isPrintableAscii (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (c <= ' ' || c >= 0x7f)
                return false;
        }

        return true;
    }

    // A build setting may carry a port ("127.0.0.1:8443"); hosts are compared without it.
    juce::String hostNameOfSetting (const juce::String& setting)
    {
        return setting.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    }

    bool isMakerHost (const juce::String& host)
    {
        // Whole names are compared, so a subdomain of either host does not match.
        return host == hostNameOfSetting (buildSettings::shopHost())
            || host == hostNameOfSetting (buildSettings::siteHost());
    }

    bool isLocalHost (const juce::String& host)
    {
        return host == "localhost" || host == "127.0.0.1";
    }

    juce::int64 groupValue (const juce::StringArray& groups, int index)
    {
        return index < groups.size() ? groups[index].getLargeIntValue() : 0;
    }
}

juce::String pathOfUrl (const juce::String& url)
{
    return isPrintableAscii (url) ? juce::URL (url).getSubPath (false) : juce::String();
}

bool isAllowedUpdateUrl (const juce::String& url, bool allowLocal)
{
    if (! isPrintableAscii (url) || url.containsAnyOf ("#@"))
        return false;

    const juce::URL parsed (url);

    if (! parsed.isWellFormed())
        return false;

    // The URL parser skips extra slashes before the host; an HTTP layer may read them otherwise.
    if (url.fromFirstOccurrenceOf ("://", false, false).startsWithChar ('/'))
        return false;

    const auto host = parsed.getDomain().toLowerCase();

    if (host.isEmpty())
        return false;

    if (url.startsWithIgnoreCase ("https://"))
        return isMakerHost (host) || (allowLocal && isLocalHost (host));

    if (url.startsWithIgnoreCase ("http://"))
        return allowLocal && isLocalHost (host);

    return false;
}

bool decodeBase64 (const juce::String& text, std::vector<unsigned char>& bytes, size_t maxBytes)
{
    // For 65536 bytes the bound below is 131104 characters, while their Base64 text takes 87384,
    // so it does not refuse input that would fit.
    const auto* encoded = text.toRawUTF8();
    const auto encodedLength = text.getNumBytesAsUTF8();

    // A cheap bound before decoding.
    if (encodedLength == 0 || encodedLength > 2 * maxBytes + 32)
        return false;

    // sodium fails when the output would exceed this buffer, which is what enforces `maxBytes`.
    bytes.resize (maxBytes);
    size_t decodedLength = 0;
    const char* end = nullptr;

    // No characters are ignored, so line breaks are refused. sodium reports success despite
    // trailing text when `end` is passed, hence the position check.
    if (sodium_base642bin (bytes.data(), bytes.size(), encoded, encodedLength, nullptr,
                           &decodedLength, &end, sodium_base64_VARIANT_ORIGINAL) != 0
        || end != encoded + encodedLength)
    {
        bytes.clear();
        return false;
    }

    bytes.resize (decodedLength);
    return true;
}

bool isLowerHex64 (const juce::String& text)
{
    return text.length() == 64 && text.containsOnly ("0123456789abcdef");
}

bool isValidUpdateVersion (const juce::String& text)
{
    static const std::regex pattern (R"(\d{1,4}\.\d{1,4}\.\d{1,4}(?:\.\d{1,4})?)", std::regex::ECMAScript);
    return isPrintableAscii (text) && std::regex_match (text.toStdString(), pattern);
}

bool isNewerUpdateVersion (const juce::String& candidate, const juce::String& current)
{
    if (! isValidUpdateVersion (candidate) || ! isValidUpdateVersion (current))
        return false;

    const auto candidateGroups = juce::StringArray::fromTokens (candidate, ".", {});
    const auto currentGroups = juce::StringArray::fromTokens (current, ".", {});

    for (int i = 0; i < juce::jmax (candidateGroups.size(), currentGroups.size()); ++i)
    {
        const auto ours = groupValue (candidateGroups, i);
        const auto theirs = groupValue (currentGroups, i);

        if (ours != theirs)
            return ours > theirs;
    }

    return false;
}

} // namespace krd
