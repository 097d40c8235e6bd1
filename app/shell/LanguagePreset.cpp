#include "app/shell/LanguagePreset.h"

#include "platform/UserLanguage.h"

namespace krd
{

int languageIdForSystemLanguage (const juce::String& systemLanguage)
{
    const auto language = systemLanguage.toLowerCase();

    if (language.startsWith ("es")) return 1;
    if (language.startsWith ("de")) return 3;
    if (language.startsWith ("fr")) return 4;
    if (language.startsWith ("it")) return 5;
    if (language.startsWith ("pt")) return 6;
    return 2;
}

int systemLanguageId()
{
    return languageIdForSystemLanguage (getUserLanguageCode());
}

} // namespace krd
