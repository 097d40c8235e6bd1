/*
 * Holds the text checks behind the update channel: which URLs may be contacted, how Base64 is
 * decoded, and how digests and versions are recognised and compared. The URL check takes the
 * address apart with plain string cuts and compares its host with the build settings. Malformed
 * input yields false or an empty text, and the only thing kept between calls is one compiled
 * regex.
 */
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

    juce::String authorityOfUrl (const juce::String& url)
    {
        if (! url.contains ("://"))
            return {};

        // A query directly after the host, without a slash, is cut as well. The port stays, and
        // hostNameOfUrl removes it.
        return url.fromFirstOccurrenceOf ("://", false, false)
                  .upToFirstOccurrenceOf ("/", false, false)
                  .upToFirstOccurrenceOf ("?", false, false);
    }

    // Without user and port; empty when the URL names no host.
    juce::String hostNameOfUrl (const juce::String& url)
    {
        return authorityOfUrl (url).fromLastOccurrenceOf ("@", false, false)
                                   .upToFirstOccurrenceOf (":", false, false)
                                   .toLowerCase();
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
    // With "/a/setup.exe?x=1" behind the host this gives "a/setup.exe"; without a slash after the
    // host it gives an empty text.
    return url.fromFirstOccurrenceOf ("://", false, false)
              .fromFirstOccurrenceOf ("/", false, false)
              .upToFirstOccurrenceOf ("?", false, false);
}

bool isAllowedUpdateUrl (const juce::String& url, bool allowLocal)
{
    if (! isPrintableAscii (url) || url.containsAnyOf ("#@") || ! juce::URL (url).isWellFormed())
        return false;

    const auto host = hostNameOfUrl (url);

    // An empty host would equal a build setting that is left blank.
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
