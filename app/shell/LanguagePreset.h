#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// Language id for a system language such as "es-ES": 1 es, 2 en, 3 de, 4 fr, 5 it, 6 pt.
int languageIdForSystemLanguage (const juce::String& systemLanguage);

// The language id the window starts with: that of the user's system language.
int systemLanguageId();

} // namespace krd
