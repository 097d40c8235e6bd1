#include "platform/UserLanguage.h"
#include "tests/support/MainComponentTestAccess.h"
#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{
// The three variables that name the messages' locale, set as a desktop session sets them.
class Locale : public ::testing::Test
{
protected:
    void setLocale (const char* all, const char* messages, const char* lang)
    {
        for (auto [variable, value] : { std::pair { &lcAll, all }, { &lcMessages, messages }, { &language, lang } })
            if (value != nullptr)
                variable->set (juce::String::fromUTF8 (value));
            else
                variable->unset();
    }

    test::ScopedVariable lcAll { "LC_ALL" }, lcMessages { "LC_MESSAGES" }, language { "LANG" };
};

TEST_F (Locale, GivesTheLanguageCodeOfTheMessagesLocale)
{
    struct Case { const char* all; const char* messages; const char* lang; const char* code; };
    const Case cases[] = {
        { nullptr, nullptr, "es_ES.UTF-8", "es" },
        { nullptr, nullptr, "de_DE.UTF-8", "de" },
        { nullptr, nullptr, "pt_BR.UTF-8", "pt" },
        { nullptr, nullptr, "ca_ES@valencia", "ca" },
        { nullptr, nullptr, "fr", "fr" },
        { nullptr, nullptr, "ast_ES.UTF-8", "ast" },
        { nullptr, nullptr, "C", "" },
        { nullptr, nullptr, "C.UTF-8", "" },
        { nullptr, nullptr, "POSIX", "" },
        { nullptr, nullptr, "\xc3\xa9s_ES", "" },
        { nullptr, nullptr, nullptr, "" },
        { "de_AT.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8", "de" },
        { "", "fr_FR.UTF-8", "es_ES.UTF-8", "fr" },
        { "", "", "it_IT.UTF-8", "it" },
        { "C", nullptr, "es_ES.UTF-8", "" },
    };

    for (const auto& c : cases)
    {
        setLocale (c.all, c.messages, c.lang);
        EXPECT_EQ (getUserLanguageCode(), c.code) << (c.all ? c.all : "-") << " / " << (c.messages ? c.messages : "-")
                                                  << " / " << (c.lang ? c.lang : "-");
    }
}

TEST_F (Locale, PresetsTheWindowLanguage)
{
    struct Case { const char* lang; int languageId; const char* libraryButton; };
    const Case cases[] = {
        { "es_ES.UTF-8", 1, "Mi biblioteca" },
        { "de_DE.UTF-8", 3, "My library" },
        { "pt_BR.UTF-8", 6, "My library" },
        { "C", 2, "My library" },
    };

    for (const auto& c : cases)
    {
        setLocale (nullptr, nullptr, c.lang);
        MainComponent component { false };
        MainComponentTestAccess probe { component };

        EXPECT_EQ (probe.languageBox().getSelectedId(), c.languageId) << c.lang;
        EXPECT_EQ (probe.libraryButton().getButtonText(), juce::String (c.libraryButton)) << c.lang;
    }
}
} // namespace
} // namespace krd
