#include "services/download/TicketUrl.h"

#include <cstring>

namespace krd
{

namespace
{
    // Looked at byte by byte, before any string function reads the text.
    bool isPrintableAscii (const juce::String& text)
    {
        const auto* bytes = text.toRawUTF8();
        const auto size = std::strlen (bytes);

        // Bytes above 0x7f fail either way: as negative values where char is signed, as large ones
        // where it is not.
        for (size_t i = 0; i < size; ++i)
            if (bytes[i] <= ' ' || bytes[i] >= 0x7f)
                return false;

        return true;
    }

    bool namesHost (const juce::String& url)
    {
        auto authority = url.substring (juce::String ("https://").length())
                             .upToFirstOccurrenceOf ("/", false, false)
                             .upToFirstOccurrenceOf ("?", false, false)
                             .upToFirstOccurrenceOf ("#", false, false);
        // An authority of "user@:443" loses its user part and port, which leaves no host.
        auto host = authority.fromLastOccurrenceOf ("@", false, false)
                             .upToFirstOccurrenceOf (":", false, false);
        return host.isNotEmpty();
    }
}

bool isDownloadTicketUrl (const juce::String& url)
{
    return isPrintableAscii (url)
        && url.startsWithIgnoreCase ("https://")
        && juce::URL (url).isWellFormed()
        && namesHost (url);
}

} // namespace krd
