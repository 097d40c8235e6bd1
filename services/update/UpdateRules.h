#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krd
{

/** The address rule of the update channel: HTTPS to one of the maker's two hosts (exactly, in
    lower case, the port aside). With `allowLocal`, "localhost" and "127.0.0.1" are accepted as
    well, over HTTPS or plain HTTP. Texts holding "#", "@", blanks or control characters, and
    texts with more than two slashes before the host, are refused.
*/
bool isAllowedUpdateUrl (const juce::String& url, bool allowLocal);

// Standard Base64 with "=" padding and nothing else into at most `maxBytes` bytes.
bool decodeBase64 (const juce::String& text, std::vector<unsigned char>& bytes, size_t maxBytes);

// Exactly 64 characters of "0123456789abcdef".
bool isLowerHex64 (const juce::String& text);

// The whole text is three or four dot-separated groups of 1 to 4 decimal digits.
bool isValidUpdateVersion (const juce::String& text);

// Both valid and `candidate` greater, group by group as numbers (a missing group counts as 0).
bool isNewerUpdateVersion (const juce::String& candidate, const juce::String& current);

// The path of the parsed URL, after its host, without the leading "/" and without any query.
juce::String pathOfUrl (const juce::String& url);

} // namespace krd
