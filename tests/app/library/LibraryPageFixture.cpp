/*
 * Shared steps for tests of the library page: they put sign-in, membership and products into the
 * page through its probe, rebuild it and find the resulting cards.
 */
#include "tests/app/library/LibraryPageFixture.h"

#include "platform/MonotonicClock.h"

namespace krd::test
{

LibraryPage::LibraryPage()
{
    probe.signedIn() = true;
    probe.isSpanish() = true;
    component.updateSignInControls();
}

void LibraryPage::joinClub (const juce::StringArray& slugs)
{
    juce::Array<juce::var> included;
    for (const auto& slug : slugs)
        included.add (slug);

    auto* state = new juce::DynamicObject();
    state->setProperty ("available", true);
    state->setProperty ("state", "active");
    // This is wall-clock time in seconds, one day ahead, whereas clubCheckedAt below takes
    // monotonic milliseconds.
    state->setProperty ("paid_through", juce::Time::currentTimeMillis() / 1000 + 86400);
    state->setProperty ("products", included);

    probe.clubState() = juce::var (state);
    probe.clubCheckedAt() = monotonicMilliseconds();
}

void LibraryPage::show (const std::vector<ProductRecord>& products)
{
    probe.products() = products;
    probe.rebuildPage();
}

void LibraryPage::showPageOf (const juce::String& slug, const std::vector<ProductRecord>& products)
{
    for (const auto& record : products)
        if (record.info.slug == slug)
            probe.showFree() = ! record.info.belongsToLibrary (! record.installed.empty());

    show (products);
}

std::vector<juce::String> LibraryPage::titles()
{
    std::vector<juce::String> result;
    for (size_t i = 0; i < probe.cards().size(); ++i)
        result.push_back (card (i).title);
    return result;
}

Card& LibraryPage::card (size_t position)
{
    // at() throws for a position past the end instead of reading beyond the list.
    auto* found = dynamic_cast<Card*> (probe.cards().at (position).get());
    jassert (found != nullptr);
    return *found;
}

Card* LibraryPage::findCard (const juce::String& slug)
{
    // Cards are matched by title, so of two with the same name the first is returned, and null if
    // the page shows none.
    for (const auto& record : probe.products())
        if (record.info.slug == slug)
            for (auto& listed : probe.cards())
                if (auto* found = dynamic_cast<Card*> (listed.get()); found != nullptr && found->title == record.info.name)
                    return found;

    return nullptr;
}

} // namespace krd::test
