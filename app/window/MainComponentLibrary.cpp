#include "app/window/MainComponent.h"

#include "app/club/ClubAccess.h"
#include "app/library/Card.h"
#include "app/library/CardButtons.h"
#include "app/library/CardTexts.h"
#include "services/catalogue/EmbeddedResources.h"

#include <algorithm>
#include <numeric>

namespace krd
{

namespace
{
constexpr int libraryCardHeight = 140;

void showReleaseNotesDialog (const juce::String& title, const juce::String& notes)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, title, notes, {}, nullptr, nullptr);
}
} // namespace

void MainComponent::rebuildPage()
{
    cards.clear();

    // Another page, or another category, starts at its top; the same page built again keeps its place.
    if (auto page = shownPage(); page != builtPage)
    {
        builtPage = std::move (page);
        viewport.setViewPosition (0, 0);
    }

    if (showPlus)
    {
        buildPlusPage();
        return;
    }

    if (showClub)
    {
        buildClubPage();
        return;
    }

    const auto width = viewport.getWidth() - 14;
    const auto clubFresh = krd::isClubAccessFresh (signedIn, clubState, clubCheckedAt);
    auto y = 0;

    for (auto index : libraryPageOrder())
    {
        const auto& record = products[index];
        if (record.info.belongsToLibrary (! record.installed.empty()) == showFree)
            continue;

        auto card = makeLibraryCard (index, clubFresh);
        pageContent.addAndMakeVisible (*card);
        card->setBounds (0, y, width, libraryCardHeight);
        y += libraryCardHeight;
        cards.push_back (std::move (card));
    }

    pageContent.setSize (width, juce::jmax (viewport.getHeight(), y));
}

juce::String MainComponent::shownPage() const
{
    if (showPlus)
        return "plus/" + (plusCategoryBox.getSelectedId() < 2 ? juce::String() : plusCategoryBox.getText());

    if (showClub)
        return "club";

    return showFree ? "free" : "library";
}

std::vector<size_t> MainComponent::libraryPageOrder() const
{
    std::vector<size_t> order (products.size());
    std::iota (order.begin(), order.end(), size_t { 0 });

    // Both groups keep their relative order: with kinds paid, free, paid, free the result is 1, 3,
    // 0, 2.
    if (showFree)
        std::stable_partition (order.begin(), order.end(),
                               [this] (size_t index) { return products[index].info.kind == "free"; });

    return order;
}

std::unique_ptr<juce::Component> MainComponent::makeLibraryCard (size_t index, bool clubFresh)
{
    const auto& record = products[index];
    const auto facts = workOutProductFacts (products, index, { signedIn, clubFresh, clubState });

    auto card = std::make_unique<Card>();
    card->title = record.info.name;
    card->image = loadEmbeddedImage (record.info.boxImage);
    card->badge = cardBadge (record, facts, isSpanish);
    card->installedLine = cardInstalledLine (record, facts, isSpanish);
    card->accountLine = cardAccountLine (record, facts, signedIn, isSpanish);
    card->statusText = cardStatusText (facts.status, isSpanish);
    card->statusColour = cardStatusColour (facts.status);

    const CardActions actions {
        [this, index = (int) index] (bool downloadOnly, bool viaClub) { startDownload (index, downloadOnly, viaClub); },
        [this] (const juce::URL& url) { openInBrowser (url); },
        showReleaseNotesDialog
    };
    setUpCardButtons (*card, record, facts, { busy, signedIn, isSpanish }, actions);
    return card;
}

} // namespace krd
