#include "app/window/MainComponent.h"

#include "app/club/ClubAccess.h"
#include "app/club/ClubPage.h"
#include "app/club/ClubStatusTask.h"
#include "app/club/ClubTexts.h"
#include "services/catalogue/ProductInfo.h"

namespace krd
{

void MainComponent::checkClubStatus()
{
    // Captured now: a language change while the task runs does not change its texts.
    const auto index = clubLanguageIndex (languageId);

    runBackendTask (clubText (index, "checking"), [index] (ApiClient& client)
    {
        return clubStatusTask (index, client);
    });
}

void MainComponent::buildClubPage()
{
    const ClubPageState state { clubLanguageIndex (languageId), isSpanish, signedIn, busy,
                                krd::isClubAccessFresh (signedIn, clubState, clubCheckedAt), clubState };

    const ClubPageActions actions {
        [this] { openInBrowser (accountPageUrl()); },
        [] (const juce::String& name, const juce::String& version, const juce::String& notes)
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon,
                                                    name + juce::String::fromUTF8 (" · ") + version, notes);
        },
        [this] (int position) { installViaClub (position); },
        [this] { openClubPlus(); }
    };

    for (auto& row : makeClubRows (loadEmbeddedCatalogue(), products, state, actions))
        addRow (std::move (row.card), row.height);

    const auto bottom = cards.empty() ? 0 : cards.back()->getBottom();
    pageContent.setSize (viewport.getWidth() - 14, juce::jmax (bottom, viewport.getHeight()));
}

void MainComponent::addRow (std::unique_ptr<juce::Component> card, int height)
{
    const auto y = cards.empty() ? 0 : cards.back()->getBottom();

    pageContent.addAndMakeVisible (*card);
    // layoutCards reads this property on each later layout; without it the row would fall back to
    // a height of 140.
    card->getProperties().set ("rowHeight", height);
    card->setBounds (0, y, viewport.getWidth() - 14, height);
    cards.push_back (std::move (card));
}

void MainComponent::installViaClub (int position)
{
    startDownload (position, false, true);
}

void MainComponent::openClubPlus()
{
    // showFree can stay as it is, because showPlus is tested before the other flags.
    showPlus = true;
    showClub = false;
    rebuildPage();
    resized();
    repaint();
    loadPlusLibrary();
}

} // namespace krd
