#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// The membership page speaks six languages, by index: 0 Spanish, 1 English, 2 German, 3 French,
// 4 Italian, 5 Portuguese. The window's language id (1 es, 2 en, 3 de, 4 fr, 5 it, 6 pt) maps onto
// it; any other id is English.
int clubLanguageIndex (int languageId);

// The membership text of a key in a language; an index outside 0..5 is English, and a key the
// table does not hold comes back as itself. A "%s" in the text is left for the caller.
juce::String clubText (int languageIndex, const char* key);

// A price line of the plans card: 1299, "EUR", "month" gives 12,99 €/mes in Spanish and
// €12.99/month in English; another currency keeps its code (49.99 USD/year).
juce::String formatPrice (int minorUnits, const juce::String& currency, const juce::String& interval,
                          int languageIndex);

} // namespace krd
