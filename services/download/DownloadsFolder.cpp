/*
 * Provides the download folder and reduces file names received from the backend to an acceptable
 * form. A name is cut to its last path segment, stripped of characters outside the permitted set,
 * and only then tested for length and extension, so the tests see the text that is returned.
 */
#include "services/download/DownloadsFolder.h"

#include "services/guards/Utf8Check.h"

#include <cstring>

namespace krd
{

namespace
{
    constexpr int maxDownloadNameLength = 180;

    bool isAllowedNameCharacter (juce::juce_wchar c)
    {
        return juce::CharacterFunctions::isLetterOrDigit (c)
            || c == ' ' || c == '-' || c == '.' || c == '_';
    }

    juce::String keepAllowedCharacters (const juce::String& text)
    {
        juce::String kept;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            auto c = p.getAndAdvance();

            if (isAllowedNameCharacter (c))
                kept += juce::String::charToString (c);
        }

        return kept;
    }

    // Without a dot the index of -1 becomes 0 and the whole name is compared; "zip" then fails,
    // since each listed extension starts with its dot.
    bool hasPackageExtension (const juce::String& name)
    {
        auto lastDot = juce::jmax (0, name.lastIndexOfChar ('.'));
        auto extension = name.substring (lastDot).toLowerCase();

        return juce::StringArray { ".dmg", ".pkg", ".zip", ".exe", ".msi" }.contains (extension);
    }
}

juce::File getDownloadsFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                      .getChildFile ("TOLVAK Software/Software Center/Downloads");
    folder.createDirectory();
    return folder;
}

juce::String sanitiseDownloadName (const juce::String& name)
{
    // JUCE's string functions read and write past the end of malformed text: check the bytes first.
    const auto* bytes = name.toRawUTF8();

    if (! isWellFormedUtf8 (bytes, std::strlen (bytes)))
        return {};

    // Cutting comes before filtering: "a\b.zip" gives "b.zip", whereas filtering first would drop
    // the separator and give "ab.zip".
    auto lastSegment = name.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
    auto kept = keepAllowedCharacters (lastSegment);

    // Dropped characters can leave ".." behind, as from ".:.", so the filtered name is what
    // counts.
    if (kept == "." || kept == ".." || kept.length() > maxDownloadNameLength)
        return {};

    return hasPackageExtension (kept) ? kept : juce::String();
}

} // namespace krd
