#include "platform/UserLanguage.h"

#include <cstdlib>
#include <string_view>

namespace krd
{

namespace
{
    // The locale that governs messages, in the order the C library weighs the variables.
    std::string_view messagesLocale()
    {
        for (const auto* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
            if (const auto* value = std::getenv (name); value != nullptr && *value != 0)
                return value;

        return {};
    }

    bool isAsciiLetter (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }

    // language[_territory][.codeset][@modifier]; "C" and "POSIX" name no language. Read as bytes:
    // the variable may hold anything.
    juce::String languageOfLocale (std::string_view locale)
    {
        const auto end = locale.find_first_of ("_.@");
        const auto language = locale.substr (0, end);

        if (language.size() < 2 || language.size() > 3)
            return {};

        juce::String code;

        for (auto c : language)
        {
            if (! isAsciiLetter (c))
                return {};

            code += juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) c);
        }

        return code;
    }
}

// The framework's answer here is the language's English name ("German"), not its code.
juce::String getUserLanguageCode()
{
    return languageOfLocale (messagesLocale());
}

} // namespace krd
