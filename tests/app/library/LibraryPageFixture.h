#pragma once

#include "app/library/Card.h"
#include "tests/app/library/ProductBuilder.h"
#include "tests/support/InstallationRoots.h"
#include "tests/support/MainComponentTestAccess.h"

#include <gtest/gtest.h>

namespace krd::test
{

// A headless main component, signed in, idle and in Spanish unless a test says otherwise, whose page is
// rebuilt from the products a test gives it.
class LibraryPage : public ::testing::Test
{
protected:
    LibraryPage();

    // A fresh membership confirmation that includes these slugs.
    void joinClub (const juce::StringArray& slugs);

    void show (const std::vector<ProductRecord>& products);
    // Shows the page, My library or Free and demos, that lists this slug.
    void showPageOf (const juce::String& slug, const std::vector<ProductRecord>& products);
    std::vector<juce::String> titles();
    Card& card (size_t position);
    Card* findCard (const juce::String& slug);   // null when the slug has no card

    InstallationRoots roots;    // keeps detection away from the machine's own plug-ins
    MainComponent component { false };
    MainComponentTestAccess probe { component };
};

// Spanish and English texts of a test's expectations are UTF-8 literals.
inline juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

} // namespace krd::test
