/*
 * Judges the text of the path alone, without looking at the disk: first its start and any colon,
 * then the segments between the slashes.
 */
#include "services/install/ZipSafety.h"

namespace krd
{

namespace
{
    bool isUnsafeSegment (const juce::String& segment)
    {
        // Empty segments come from "a//b" or from the closing slash of a folder entry and name
        // nothing.
        if (segment.isEmpty())
            return false;

        auto last = segment.getLastCharacter();
        // "setup.exe." and "Presets " are refused, "v1.2" is not.
        return segment == ".." || last == '.' || juce::CharacterFunctions::isWhitespace (last);
    }
}

bool isUnsafeZipPath (const juce::String& path)
{
    auto normalised = path.replaceCharacter ('\\', '/');

    // "~" and "~name" lead to home folders once the path reaches juce::File.
    if (normalised.startsWithChar ('/') || normalised.startsWithChar ('~') || normalised.containsChar (':'))
        return true;

    for (auto& segment : juce::StringArray::fromTokens (normalised, "/", {}))
        if (isUnsafeSegment (segment))
            return true;

    return false;
}

} // namespace krd
