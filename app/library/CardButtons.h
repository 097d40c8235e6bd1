#pragma once

#include "app/library/Card.h"
#include "app/library/ProductFacts.h"

#include <functional>

namespace krd
{

// The window's state a card's buttons follow, captured when the card is built.
struct CardSituation
{
    bool busy = false;
    bool signedIn = false;
    bool spanish = true;
};

// What a card's buttons do when clicked; the page binds them to the product.
struct CardActions
{
    std::function<void (bool downloadOnly, bool viaClub)> startDownload;
    std::function<void (const juce::URL&)> openInBrowser;
    std::function<void (const juce::String& title, const juce::String& notes)> showReleaseNotes;
};

// Sets the texts, visibility, enablement, colours and clicks of the six buttons of a library card.
void setUpCardButtons (Card& card, const ProductRecord& record, const ProductFacts& facts,
                       const CardSituation& situation, const CardActions& actions);

// The product page in the window's language.
juce::URL productPageUrl (const juce::String& productUrl, bool spanish);

} // namespace krd
