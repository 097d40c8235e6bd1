/*
 * Checks which language id a system language gives: a region after the hyphen makes no difference,
 * and languages without an id of their own, or none, give 2.
 */
#include "app/shell/LanguagePreset.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{
TEST (LanguagePreset, SystemLanguagePicksTheLanguageId)
{
    const std::pair<const char*, int> cases[] = {
        { "es-ES", 1 }, { "ES", 1 }, { "es", 1 }, { "de-AT", 3 }, { "fr", 4 },
        { "it-IT", 5 }, { "pt-BR", 6 }, { "ca", 2 }, { "", 2 }, { "en-US", 2 },
    };

    for (const auto& [language, expected] : cases)
        EXPECT_EQ (languageIdForSystemLanguage (language), expected) << language;
}
} // namespace
} // namespace krd
