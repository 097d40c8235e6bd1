#include "platform/UserLanguage.h"

namespace krd
{

// The framework asks Windows for the ISO 639 name of the user's locale.
juce::String getUserLanguageCode()
{
    return juce::SystemStats::getUserLanguage().toLowerCase();
}

} // namespace krd
