/*
 * Puts the main component into known states for rendered pictures and, for some of them, checks
 * what the page then shows. Each method sets the state first (products, account, language, page
 * flags) and rebuilds the page afterwards, because the checks read the finished cards rather than
 * the state behind them. A fixture's verdict is printed as a PASS or FAIL line and also returned;
 * when the expected records or cards are absent, it returns false without printing. The updates
 * fixtures use the installations detected on the machine, while the companion effect's fixture
 * uses records without any.
 */
#include "app/window/MainComponent.h"

#include "app/club/ClubCard.h"
#include "app/club/ClubTexts.h"
#include "app/library/Card.h"
#include "app/look/LocalText.h"
#include "app/settings/ProgramFacts.h"
#include "platform/MonotonicClock.h"
#include "plus/catalogue/PlusCatalogue.h"
#include "services/backend/RequestBody.h"
#include "services/catalogue/BuildSettings.h"
#include "services/catalogue/ProductSlugs.h"
#include "services/detection/InstallationDetection.h"

#include <iostream>

namespace krd
{
namespace
{

const char* const kalbrinProSlug = "kalbrin_pro";

juce::String releaseFixtureNotes()
{
    return juce::String::fromUTF8 ("Mejoras\n- Menor consumo de CPU\nCorrecciones\n- Detección de versiones por plataforma");
}

// The offline form still returns a product object, only without version and notes, so it stands
// for an unknown offered version and not for a product the server lacks.
juce::var updatesFixtureServer (const ProductInfo& info, bool offline)
{
    std::vector<PropertyPair> properties { { "owned", false }, { "name", info.name }, { "kind", info.kind }, { "slug", info.slug } };

    if (! offline)
    {
        properties.push_back ({ "current_version", info.slug == slugs::flagship ? "3.0.18" : "1.0.54" });
        properties.push_back ({ "release_notes", releaseFixtureNotes() });
    }

    return makeObject (properties);
}

// The result points into the given vector, so it is valid only while that vector lives unchanged;
// null when no entry has the slug.
const ProductInfo* findEntry (const std::vector<ProductInfo>& catalogue, const juce::String& slug)
{
    for (const auto& entry : catalogue)
        if (entry.slug == slug)
            return &entry;

    return nullptr;
}

void printCheck (const juce::String& line, bool passed)
{
    std::cout << (line + (passed ? "PASS" : "FAIL")).toRawUTF8() << std::endl;
}

// isVisible reads only the button's own flag, not whether its parents are on screen, so this also
// works in a render without a window.
bool isShownButton (const juce::Button& button, const juce::String& text)
{
    return button.isVisible() && button.isEnabled() && button.getButtonText() == text;
}

} // namespace

// Calls resized directly, because the framework calls it only when the size changes and new cards
// need a layout at the same size too.
void MainComponent::refreshPage()
{
    rebuildPage();
    resized();
    repaint();
}

bool MainComponent::renderUpdatesFixture (bool offline, bool clubForm)
{
    products.clear();

    // The records keep the catalogue's order, and the check below takes the first card as the
    // flagship's. detectInstalled looks at the real machine, so the outcome depends on what is
    // installed there.
    for (const auto& entry : loadEmbeddedCatalogue())
        if (entry.slug == slugs::flagship || entry.slug == kalbrinProSlug)
            products.push_back ({ entry, updatesFixtureServer (entry, offline), detectInstalled (entry) });

    // The cards speak Spanish; the selector and the frame's texts stay as they were.
    isSpanish = true;
    languageId = 1;
    showClub = clubForm;
    showFree = false;
    refreshPage();

    if (products.empty() || cards.empty())
        return false;

    // The Club page has rows of another type, so it has its own check.
    if (clubForm)
        return checkClubUpdatesFixture (offline);

    // A first card of another type gives null here, and the check then fails instead of reading a
    // wrong object.
    const auto* card = dynamic_cast<Card*> (cards.front().get());
    const auto passed = card != nullptr && card->installedLine.contains ("3.0.18")
                     && card->statusText == (offline ? juce::String::fromUTF8 ("INSTALADO · VERSIÓN DISPONIBLE SIN CONSULTAR")
                                                     : juce::String::fromUTF8 ("AL DÍA"));
    printCheck (juce::String ("Nembra X actual installed metadata / ") + (offline ? "server unavailable" : "3.0.18 release fixture") + ": ",
                passed);
    return passed;
}

bool MainComponent::checkClubUpdatesFixture (bool offline) const
{
    const ClubCard* flagshipRow = nullptr;

    // Takes the first ClubCard with this title and passes over cards of other types.
    for (const auto& card : cards)
        if (const auto* row = dynamic_cast<const ClubCard*> (card.get()); row != nullptr && row->title == "Nembra X Pro")
        {
            flagshipRow = row;
            break;
        }

    if (flagshipRow == nullptr)
        return false;

    const auto expectedBadge = offline ? juce::String::fromUTF8 ("VERSIÓN DISPONIBLE SIN CONSULTAR")
                                       : clubText (0, "version_up_to_date");
    const auto passed = flagshipRow->status.contains ("3.0.18") && flagshipRow->badge == expectedBadge;
    printCheck (juce::String ("Club Nembra X actual installed metadata / ") + (offline ? "server unavailable" : "release fixture") + ": ",
                passed);
    return passed;
}

bool MainComponent::renderFxFixture (bool clubForm)
{
    // Must stay alive as a local: companion and flagship point into it until both records have
    // been copied into products.
    const auto catalogue = loadEmbeddedCatalogue();
    const auto* companion = findEntry (catalogue, slugs::companionEffect);
    const auto* flagship = findEntry (catalogue, slugs::flagship);

    if (companion == nullptr || flagship == nullptr)
        return false;

    products.clear();
    // The companion is neither owned nor installed in either form. What can unlock it is the
    // flagship's ownership in the purchase form, or the membership's product list in the Club
    // form.
    products.push_back ({ *companion, makeObject ({ { "owned", false }, { "installation_ready", false }, { "current_version", "3.0.18" } }), {} });
    products.push_back ({ *flagship, makeObject ({ { "owned", ! clubForm }, { "installation_ready", ! clubForm } }), {} });

    signedIn = true;
    showFree = false;
    showClub = false;

    // Just one source of access is set up per form, so that the account line checked below can
    // name only that one.
    if (clubForm)
    {
        juce::Array<juce::var> included { slugs::companionEffect, slugs::flagship };
        clubState = makeObject ({ { "available", true }, { "state", "active" }, { "paid_through", 1900000000 }, { "products", included } });
        // The reply is built here rather than requested, so its time of confirmation is set by
        // hand to the present.
        clubCheckedAt = monotonicMilliseconds();
    }
    else
    {
        // Drops any earlier membership reply, which could otherwise unlock the products in the
        // purchase form.
        clubState = juce::var();
        clubCheckedAt = 0;
    }

    // signedIn was assigned directly, so the controls that depend on it have to be brought up to
    // date by hand.
    updateSignInControls();
    refreshPage();

    if (cards.empty())
        return false;

    // The companion was pushed first, so its card is expected in front. Its record holds no
    // installation; the 3.0.18 looked for is the current_version given above.
    const auto* effectCard = dynamic_cast<Card*> (cards.front().get());
    const auto firstHolds = effectCard != nullptr && effectCard->image.isValid()
                         && isShownButton (effectCard->primaryButton, isSpanish ? "DESCARGAR" : "DOWNLOAD")
                         && isShownButton (effectCard->installButton, isSpanish ? "INSTALAR" : "INSTALL")
                         && effectCard->installedLine.contains ("3.0.18")
                         && effectCard->accountLine.containsIgnoreCase (clubForm ? "Club" : "Nembra X Pro");

    // The size is tested before the index, so a page with a single card fails the check instead of
    // reading past the end.
    const auto* flagshipCard = cards.size() > 1 ? dynamic_cast<Card*> (cards[1].get()) : nullptr;
    const auto secondHolds = flagshipCard != nullptr && flagshipCard->installButton.isVisible()
                          && flagshipCard->installButton.isEnabled() && ! flagshipCard->buyButton.isVisible()
                          && flagshipCard->accountLine.containsIgnoreCase ("Nembra FX Pro");

    const auto passed = firstHolds && secondHolds;
    printCheck (juce::String ("Nembra FX Pro ") + (clubForm ? "Club" : "Nembra X purchase") + " interface ", passed);
    return passed;
}

bool MainComponent::renderSettings (bool english)
{
    // Both language fields are set before applyLanguage runs. The box is changed without a
    // notification, so its change handler does not run as well.
    languageId = english ? 2 : 1;
    isSpanish = ! english;
    languageBox.setSelectedId (languageId, juce::dontSendNotification);
    applyLanguage();
    openSettings();

    const auto name = applicationName();
    const auto version = applicationVersion();
    const auto system = systemName();
    const auto notice = updateNoticeText();
    // Printed before the verdict is formed, so a failed run still shows the values it was judged
    // on.
    std::cout << ("settings-name=" + name + "\nsettings-version=" + version + "\nsettings-system=" + system
                  + "\nsettings-notice=" + notice).toRawUTF8()
              << std::endl;

    // No update check has run in a render, so the notice must be the hint, not a verdict.
    const auto claimsUpToDate = notice.containsIgnoreCase ("up to date") || notice.containsIgnoreCase ("actualizada")
                             || notice.containsIgnoreCase ("you are up");
    return name.isNotEmpty() && version == buildSettings::applicationVersion()
        && (system == "Windows" || system == "macOS" || system == "Linux")
        && notice.isNotEmpty() && ! claimsUpToDate;
}

void MainComponent::applyPlusPreview (const juce::var& preview)
{
    showPlus = true;
    plusLoaded = true;
    showClub = false;

    std::vector<PlusVideo> videos;

    // A void preview or one that fails to parse adds no videos and leaves signedIn as it was;
    // videos is a local, so a partly filled list is dropped with it.
    if (! preview.isVoid() && parsePlusCatalogue (preview, videos).wasOk())
    {
        signedIn = true;

        for (auto& video : videos)
            plusVideos.push_back ({ std::move (video), {} });
    }

    // None of these changes sends a notification, so no change handler runs before the page is
    // rebuilt below.
    plusCategoryBox.clear (juce::dontSendNotification);
    plusCategoryBox.addItem (localText (isSpanish, "Todas las categorías", "All categories"), 1);
    plusCategoryBox.setSelectedId (1, juce::dontSendNotification);
    statusLabel.setText (localText (isSpanish, "Vista de diseño · Datos de prueba locales", "Design preview · Local test data"),
                         juce::dontSendNotification);

    rebuildPage();
    updateSignInControls();
    resized();
    repaint();
}

void MainComponent::keepFreeProductsOnly()
{
    // remove_if moves the free products to the front in their old order, and erase cuts off what
    // is left behind them.
    products.erase (std::remove_if (products.begin(), products.end(), [] (const auto& record) { return record.info.kind != "free"; }),
                    products.end());

    // Computed after the filtering, so only free products count: true when none of them is
    // installed, and also when the list is empty.
    showFree = std::none_of (products.begin(), products.end(), [] (const auto& record) { return ! record.installed.empty(); });
    refreshPage();
}

} // namespace krd
