// libFuzzer target: the names and ticket URLs of downloads replies, from raw bytes, malformed
// UTF-8 included (a String keeps such bytes as they are).
#include "services/download/DownloadsFolder.h"
#include "services/download/TicketUrl.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 ((const char*) data, (int) size);

    // An accepted name is a bare package file name of the allowed characters.
    const auto name = krd::sanitiseDownloadName (text);

    if (name.isNotEmpty())
    {
        const auto extension = name.fromLastOccurrenceOf (".", true, false).toLowerCase();

        if (name.length() > 180 || name.containsAnyOf ("/\\:*?\"<>|") || name == "." || name == ".."
             || ! juce::StringArray { ".dmg", ".pkg", ".zip", ".exe", ".msi" }.contains (extension))
            __builtin_trap();
    }

    // An accepted ticket is printable ASCII and HTTPS (a NUL ends the text, as in the program).
    if (krd::isDownloadTicketUrl (text))
    {
        for (auto* byte = text.toRawUTF8(); *byte != 0; ++byte)
            if (*byte <= ' ' || *byte >= 0x7f)
                __builtin_trap();

        if (! text.startsWithIgnoreCase ("https://"))
            __builtin_trap();
    }

    return 0;
}
