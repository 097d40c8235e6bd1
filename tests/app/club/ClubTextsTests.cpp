/*
 * Checks the membership page's lookups as pure functions: a language id becomes a column index,
 * and that index then picks a text or shapes a price. No page or account is built, so each case is
 * just arguments and an expected string. The tests also pin down what bad input gives: an unknown
 * language id or a text index outside 0 to 5 ends in English, and an unknown key comes back
 * unchanged.
 */
#include "app/club/ClubTexts.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{

// Expected texts with "€" or "ê" are UTF-8 bytes, while the plain juce::String constructor for
// char pointers is meant for ASCII, so they have to be decoded here before they are compared.
juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

TEST (ClubLanguageIndex, FollowsTheLanguageSelector)
{
    // Ids count from 1 and columns from 0, so id 3 gives index 2. Ids below 1 or above 6 give
    // index 1, the English column, rather than the nearest end of the table.
    const struct { int languageId; int index; } cases[] = {
        { 1, 0 }, { 2, 1 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 6, 5 },
        { 0, 1 }, { -1, 1 }, { 7, 1 }, { 100, 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (clubLanguageIndex (c.languageId), c.index) << "language id " << c.languageId;
}

TEST (FormatPrice, WritesAmountCurrencyAndPeriodTheWayEachLanguageDoes)
{
    // The amount is in hundredths and keeps two decimals: 5 becomes 0.05, and 100000 becomes
    // 1000,00 with no thousands separator. Only index 1 uses a point and puts the euro sign in
    // front. Codes and periods match exactly, so "eur" and "Month" are written as given, and "USD"
    // follows the amount even in English.
    const struct { int minor; const char* currency; const char* interval; int index; const char* expected; } cases[] = {
        { 1299, "EUR", "month", 0, "12,99 €/mes" },
        { 1299, "EUR", "month", 1, "€12.99/month" },
        { 1299, "EUR", "month", 2, "12,99 €/Monat" },
        { 1299, "EUR", "month", 5, "12,99 €/mês" },
        { 500, "EUR", "month", 4, "5,00 €/mese" },
        { 5, "EUR", "month", 1, "€0.05/month" },
        { 100000, "EUR", "month", 2, "1000,00 €/Monat" },
        { 4999, "USD", "year", 1, "49.99 USD/year" },
        { 4999, "USD", "Month", 0, "49,99 USD/Month" },
        { 999, "EUR", "Month", 3, "9,99 €/Month" },
        { 999, "eur", "month", 0, "9,99 eur/mes" },
        // An index outside the table writes a comma but takes the English period.
        { 1299, "EUR", "month", 7, "12,99 €/month" },
        { 1299, "EUR", "month", -1, "12,99 €/month" },
        { -150, "EUR", "month", 0, "-1,50 €/mes" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatPrice (c.minor, c.currency, c.interval, c.index), utf8 (c.expected))
            << c.minor << " " << c.currency << " " << c.interval << " at " << c.index;
}

// Every key the membership page looks up.
const char* const keys[] = {
    "per_month", "subscription", "sign_in", "club_name", "plus_name", "no_sub", "pending", "expired", "suspended",
    "unavailable", "until", "cancel_until", "expired_on", "manage", "included", "no_plugins", "version_installed",
    "version_available", "version_not_installed", "version_unknown", "version_up_to_date", "version_update_available",
    "standalone_app_separate", "club_preview_description", "club_not_in_plan", "club_package_unavailable",
    "install_plugin", "update_plugin", "reinstall_plugin", "plugins_body", "plus_extra", "plus_title", "plus_empty",
    "plus_need", "open_library", "price_note", "price_unavailable", "tax_included", "checking", "consulted",
};

// The texts into which the caller puts a date, a version or a list of them.
const juce::StringArray keysWithAPlaceholder { "until", "cancel_until", "expired_on", "version_installed",
                                               "version_available", "standalone_app_separate" };

TEST (ClubText, HoldsEveryKeyInEveryLanguage)
{
    for (const auto* key : keys)
    {
        for (int index = 0; index < 6; ++index)
        {
            const auto text = clubText (index, key);
            SCOPED_TRACE (juce::String (key) + " at " + juce::String (index));

            // clubText returns the key itself when it has no row for it, so a result equal to the
            // key means that the row is missing.
            EXPECT_NE (text, key) << "no row for the key";
            EXPECT_TRUE (text.isNotEmpty());
            // U+FFFD is the character that decoders put in place of invalid bytes.
            EXPECT_FALSE (text.containsChar (0xfffd)) << "not decoded as UTF-8";
            EXPECT_EQ (text.trim(), text);
            // Checked in both directions: a translation that drops its "%s" would lose the
            // inserted value, and a stray one elsewhere would be shown to the user as it stands.
            EXPECT_EQ (text.indexOf ("%s") >= 0, keysWithAPlaceholder.contains (key));
            // Without a placeholder both searches give -1, so the comparison also holds for plain
            // texts.
            EXPECT_EQ (text.indexOf ("%s"), text.lastIndexOf ("%s")) << "one placeholder at most";
        }
    }
}

TEST (ClubText, PicksTheColumnOfTheIndexAndEnglishOutsideTheTable)
{
    const struct { int index; const char* key; const char* expected; } cases[] = {
        { 0, "subscription", "Tu suscripción" },
        { 1, "subscription", "Your subscription" },
        { -1, "subscription", "Your subscription" },
        { 6, "subscription", "Your subscription" },
        { 7, "subscription", "Your subscription" },
        { 2, "until", "Bezahlter Zeitraum bis %s" },
        { 3, "standalone_app_separate", "Application autonome %s : mise à jour séparée." },
        { 4, "plus_need", "Disponibile solo con Club PLUS vigente" },
        { 5, "per_month", "/mês" },
        { 0, "cancel_until", "Cancelación programada · Hasta %s" },
        { 3, "manage", "GÉRER L'ABONNEMENT" },
        { 2, "checking", "Tolvak Club wird geprüft..." },
        { 5, "consulted", "Estado Club consultado no servidor." },
    };

    for (const auto& c : cases)
        EXPECT_EQ (clubText (c.index, c.key), utf8 (c.expected)) << c.key << " at " << c.index;
}

TEST (ClubText, GivesBackAKeyItDoesNotHold)
{
    // The missing row is tried with column indexes inside and outside the table, since the
    // fallback to English must not change what an unknown key returns.
    for (int index : { -1, 0, 1, 5, 9 })
    {
        EXPECT_EQ (clubText (index, "no_such_key"), "no_such_key");
        EXPECT_EQ (clubText (index, "Subscription"), "Subscription") << "keys are case-sensitive";
        EXPECT_EQ (clubText (index, "subscription "), "subscription ");
        EXPECT_EQ (clubText (index, ""), "");
    }
}

} // namespace
} // namespace krd
