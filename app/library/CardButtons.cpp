/*
 * Turns a product's record, its computed facts and the window's state into the look and the clicks
 * of a card's six buttons. Each helper writes its own buttons, so their order in setUpCardButtons
 * does not matter. Texts, enablement and callbacks are fixed at the time of the call: when the
 * language, the sign-in or the busy state changes, the setup has to run again. The callbacks hold
 * copies of the actions and of their data, so they do not depend on the arguments still being
 * alive.
 */
#include "app/library/CardButtons.h"

#include "app/library/CardTexts.h"
#include "app/look/LocalText.h"
#include "app/look/Palette.h"

namespace krd
{

namespace
{
void setColours (juce::TextButton& button, juce::Colour fill, juce::Colour text)
{
    button.setColour (juce::TextButton::buttonColourId, fill);
    button.setColour (juce::TextButton::textColourOffId, text);
}

// The URL is parsed here, not at the click. It may be empty: the callers then disable or hide the
// button, so the callback is not reached by a click.
void opensInBrowser (juce::TextButton& button, const juce::String& url, const CardActions& actions)
{
    button.onClick = [openInBrowser = actions.openInBrowser, target = juce::URL (url)] { openInBrowser (target); };
}

// The primary button passes downloadOnly as true and the install button passes false; viaClub
// tells the action that the membership is what grants the product.
void downloads (juce::TextButton& button, bool downloadOnly, bool viaClub, const CardActions& actions)
{
    // Starting a download rebuilds the page, which deletes this button and its callback: run a copy.
    button.onClick = [startDownload = actions.startDownload, downloadOnly, viaClub]
    {
        const auto start = startDownload;
        start (downloadOnly, viaClub);
    };
}

// The kind is tested before the facts, so a free or demo product never reaches the companion case.
// A full product that is not an offered companion has no primary action and its button is hidden.
void setUpPrimaryButton (juce::TextButton& button, const ProductRecord& record, const ProductFacts& facts,
                         const CardSituation& situation, const CardActions& actions)
{
    const auto& info = record.info;
    const auto s = situation.spanish;

    if (info.kind == "free")
    {
        button.setButtonText (localText (s, "DESCARGAR", "DOWNLOAD"));
        // A free download needs a signed-in user, while the demo below needs just a URL.
        button.setEnabled (! situation.busy && situation.signedIn);
        setColours (button, palette::accent, palette::bg);
        downloads (button, true, false, actions);
    }
    else if (info.kind == "demo")
    {
        button.setButtonText (localText (s, "DESCARGAR DEMO", "DOWNLOAD DEMO"));
        button.setEnabled (! situation.busy && info.demoWindowsUrl.isNotEmpty());
        // The colours follow the enabled state set above, so a demo that cannot be opened looks
        // grey instead of accented.
        if (button.isEnabled())
            setColours (button, palette::accent, palette::bg);
        else
            setColours (button, palette::field, palette::muted);
        opensInBrowser (button, info.demoWindowsUrl, actions);
    }
    else if (facts.companionEffect && facts.offered)
    {
        button.setButtonText (localText (s, "DESCARGAR", "DOWNLOAD"));
        // The sign-in is not tested again here because offered already requires it.
        button.setEnabled (! situation.busy);
        setColours (button, palette::accent, palette::bg);
        downloads (button, true, facts.viaClub, actions);
    }
    else
    {
        // Returning here keeps the setVisible (true) at the end from showing the button again.
        button.setVisible (false);
        return;
    }

    button.setVisible (true);
}

// An empty installed list is tested first, so the status matters only for a product that was found
// on this computer. Unknown versions fall through to the reinstall text, just like an up-to-date
// product.
juce::String installText (const ProductRecord& record, const ProductFacts& facts, bool spanish)
{
    if (record.installed.empty())
        return localText (spanish, "INSTALAR", "INSTALL");

    if (facts.status == statusUpdateAvailable)
        return localText (spanish, "ACTUALIZAR", "UPDATE");

    return localText (spanish, "REINSTALAR", "REINSTALL");
}

void setUpInstallButton (juce::TextButton& button, const ProductRecord& record, const ProductFacts& facts,
                         const CardSituation& situation, const CardActions& actions)
{
    const auto s = situation.spanish;
    button.setButtonText (installText (record, facts, s));
    button.setTooltip (localText (s, "Descarga, descomprime e instala el plugin sin asistente. El sistema puede solicitar permisos.",
                                  "Downloads, extracts and installs the plugin without a wizard. The system may request permission."));
    button.setVisible (facts.offered);
    button.setEnabled (! situation.busy);
    // Red marks an update and green an up-to-date product; any other status takes the accent
    // colour passed as the fallback.
    setColours (button, installStatusColour (facts.status, palette::accent), palette::bg);
    downloads (button, false, facts.viaClub, actions);
}

void setUpStoreButtons (Card& card, const ProductInfo& info, const ProductFacts& facts,
                        const CardSituation& situation, const CardActions& actions)
{
    const auto s = situation.spanish;

    card.buyButton.setButtonText (localText (s, "COMPRAR", "BUY"));
    // Both conditions are needed: a product can be for sale without a store URL, and then there is
    // no page to open.
    card.buyButton.setVisible (facts.forSale && info.storeUrl.isNotEmpty());
    card.buyButton.setEnabled (! situation.busy);
    setColours (card.buyButton, palette::accent, palette::bg);
    opensInBrowser (card.buyButton, info.storeUrl, actions);

    card.demoButton.setButtonText (localText (s, "DESCARGAR DEMO", "DOWNLOAD DEMO"));
    card.demoButton.setVisible (facts.forSale && info.demoWindowsUrl.isNotEmpty());
    card.demoButton.setEnabled (! situation.busy);
    opensInBrowser (card.demoButton, info.demoWindowsUrl, actions);

    card.productButton.setButtonText (localText (s, "VER PRODUCTO", "VIEW PRODUCT"));
    card.productButton.setVisible (info.productUrl.isNotEmpty());
    card.productButton.setEnabled (! situation.busy);
    setColours (card.productButton, palette::field, palette::text);
    // The language parameter is built into the target now, so the page opens in the language the
    // card was set up with.
    card.productButton.onClick = [openInBrowser = actions.openInBrowser, target = productPageUrl (info.productUrl, s)]
    {
        openInBrowser (target);
    };
}

void setUpChangesButton (juce::TextButton& button, const ProductInfo& info, const ProductFacts& facts,
                         const CardSituation& situation, const CardActions& actions)
{
    button.setButtonText (localText (situation.spanish, "Ver cambios", "View changes"));
    button.setVisible (facts.releaseNotes.isNotEmpty());
    // Reading the notes starts no download, so this button stays enabled even while the window is
    // busy.
    button.setEnabled (true);
    button.onClick = [showReleaseNotes = actions.showReleaseNotes,
                      title = info.name + juce::String::fromUTF8 (" · ") + facts.availableVersion,
                      notes = facts.releaseNotes]
    {
        showReleaseNotes (title, notes);
    };
}
} // namespace

void setUpCardButtons (Card& card, const ProductRecord& record, const ProductFacts& facts,
                       const CardSituation& situation, const CardActions& actions)
{
    setUpPrimaryButton (card.primaryButton, record, facts, situation, actions);
    setUpInstallButton (card.installButton, record, facts, situation, actions);
    setUpStoreButtons (card, record.info, facts, situation, actions);
    setUpChangesButton (card.changesButton, record.info, facts, situation, actions);
}

juce::URL productPageUrl (const juce::String& productUrl, bool spanish)
{
    return juce::URL (productUrl).withParameter ("lang", spanish ? "es" : "en");
}

} // namespace krd
