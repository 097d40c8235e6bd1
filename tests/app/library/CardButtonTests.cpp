/*
 * Builds the library page through the shared fixture and checks how its card buttons look: visible
 * or hidden, enabled or disabled, caption, tooltip and colour. A test sets the probe's state
 * first, then shows the products, and only then looks up the cards, because the page is built from
 * the state it finds at that moment. The large table covers the product situations in Spanish,
 * while the smaller tests cover a running task, the language and the colours. What the buttons do
 * when clicked is not checked here.
 */
#include "app/look/Palette.h"
#include "tests/app/library/LibraryPageFixture.h"
#include "tests/app/library/Situations.h"

namespace krd::test
{
namespace
{
// One product situation and the buttons expected from it. When primary or install is nullptr the
// button must be hidden, and the matching primaryEnabled or installColour is then not compared.
struct ButtonCase
{
    const char* label;
    std::vector<ProductRecord> products;
    const char* slug;
    bool signedIn;
    bool inClub;
    const char* primary;        // nullptr: hidden
    bool primaryEnabled;
    const char* install;        // nullptr: hidden
    juce::Colour installColour;
    bool buy, demo, productPage, changes;
};

// Fills the colour column of rows whose install button is hidden; it is no expected colour.
const auto none = juce::Colour();

// The captions are Spanish because the test that uses this table leaves the fixture's language as
// it is. Each row changes one circumstance against a neighbouring row, so a new rule is best added
// as a row next to the one it differs from.
std::vector<ButtonCase> buttonCases()
{
    const auto xProOwner = ProductBuilder (nembraXPro()).server (boughtAndReady);
    const char* const fx = "tolvak-nembra-fx-pro";

    // Being signed out affects the kinds differently. A free product keeps its primary button but
    // disabled, a demo stays enabled because it only needs its page, and a full product falls back
    // to the shop even when its record says it was bought. The install caption and colour come
    // from comparing versions: 1.0.0 against 1.2.0 is an update in the negative colour, equal
    // versions are a reinstall in the positive colour, and a version that is missing or unreadable
    // on either side is a reinstall in the accent colour. A companion never shows the shop,
    // whether or not it can be downloaded.
    return {
        { "free, signed in", { ossaly() }, "krd-ossaly", true, false,
          "DESCARGAR", true, "INSTALAR", palette::accent, false, false, true, false },
        { "free, signed out", { ossaly() }, "krd-ossaly", false, false,
          "DESCARGAR", false, nullptr, none, false, false, true, false },
        { "free, installed", { ossaly().installed ("VST3", "1.0.0") }, "krd-ossaly", true, false,
          "DESCARGAR", true, "REINSTALAR", palette::accent, false, false, true, false },
        { "demo", { kalbrinDemo() }, "kalbrin-demo", true, false,
          "DESCARGAR DEMO", true, nullptr, none, false, false, true, false },
        { "demo, signed out", { kalbrinDemo() }, "kalbrin-demo", false, false,
          "DESCARGAR DEMO", true, nullptr, none, false, false, true, false },
        { "demo without a demo page", { kalbrinDemo().withoutDemoPage() }, "kalbrin-demo", true, false,
          "DESCARGAR DEMO", false, nullptr, none, false, false, true, false },
        { "full, not bought", { kalbrin().server (notBought) }, "kalbrin", true, false,
          nullptr, false, nullptr, none, true, true, true, false },
        { "full, signed out", { kalbrin() }, "kalbrin", false, false,
          nullptr, false, nullptr, none, true, true, true, false },
        { "full without a store page", { kalbrin().withoutStorePage() }, "kalbrin", true, false,
          nullptr, false, nullptr, none, false, true, true, false },
        { "full without a demo page", { kalbrin().withoutDemoPage() }, "kalbrin", true, false,
          nullptr, false, nullptr, none, true, false, true, false },
        { "full without a product page", { kalbrin().withoutProductPage() }, "kalbrin", true, false,
          nullptr, false, nullptr, none, true, true, false, false },
        { "bought, not ready", { kalbrin().server (boughtNotReady) }, "kalbrin", true, false,
          nullptr, false, nullptr, none, false, false, true, false },
        { "bought, signed out", { kalbrin().server (boughtAndReady) }, "kalbrin", false, false,
          nullptr, false, nullptr, none, true, true, true, false },
        { "bought, nothing installed", { kalbrin().server (boughtAt120) }, "kalbrin", true, false,
          nullptr, false, "INSTALAR", palette::accent, false, false, true, false },
        { "bought, older installed", { kalbrin().server (boughtAt120).installed ("VST3", "1.0.0") }, "kalbrin", true, false,
          nullptr, false, "ACTUALIZAR", palette::negative, false, false, true, false },
        { "bought, same installed", { kalbrin().server (boughtAt120).installed ("VST3", "1.2.0") }, "kalbrin", true, false,
          nullptr, false, "REINSTALAR", palette::positive, false, false, true, false },
        { "bought, installed version unknown", { kalbrin().server (boughtAt120).installed ("VST3", "") }, "kalbrin", true, false,
          nullptr, false, "REINSTALAR", palette::accent, false, false, true, false },
        { "bought, available version not a version", { kalbrin().server (boughtAtV2).installed ("VST3", "2.0.0") }, "kalbrin",
          true, false, nullptr, false, "REINSTALAR", palette::accent, false, false, true, false },
        { "in the membership", { kalbrin().server (notBought) }, "kalbrin", true, true,
          nullptr, false, "INSTALAR", palette::accent, false, false, true, false },
        { "companion, X Pro bought", { xProOwner, nembraFxPro() }, fx, true, false,
          "DESCARGAR", true, "INSTALAR", palette::accent, false, false, true, false },
        { "companion, X Pro bought, signed out", { xProOwner, nembraFxPro() }, fx, false, false,
          nullptr, false, nullptr, none, false, false, true, false },
        { "companion in the membership", { nembraXPro().server (notBought), nembraFxPro() }, fx, true, true,
          "DESCARGAR", true, "INSTALAR", palette::accent, false, false, true, false },
        { "companion alone is never for sale", { nembraXPro().server (notBought), nembraFxPro() }, fx, true, false,
          nullptr, false, nullptr, none, false, false, true, false },
        { "companion bought and ready", { nembraFxPro().server (boughtAndReady) }, fx, true, false,
          "DESCARGAR", true, "INSTALAR", palette::accent, false, false, true, false },
        { "companion with only its application", { xProOwner, nembraFxPro().installed ("APP", "3.0.18") }, fx, true, false,
          "DESCARGAR", true, "REINSTALAR", palette::accent, false, false, true, false },
        { "release notes", { kalbrin().server (R"({"release_notes": "Faster."})") }, "kalbrin", true, false,
          nullptr, false, nullptr, none, true, true, true, true },
        { "update highlights", { kalbrin().server (R"({"update_highlights": ["One"]})") }, "kalbrin", true, false,
          nullptr, false, nullptr, none, true, true, true, true },
        { "empty notes and highlights", { kalbrin().server (R"({"release_notes": "", "update_highlights": []})") }, "kalbrin",
          true, false, nullptr, false, nullptr, none, true, true, true, false },
    };
}

TEST_F (LibraryPage, CardButtonsFollowTheProductSituation)
{
    // All rows run against the same fixture, so whatever one row sets stays in place for the next
    // unless it is written again.
    for (const auto& c : buttonCases())
    {
        SCOPED_TRACE (c.label);
        probe.signedIn() = c.signedIn;
        // Clears the membership left by the previous row. Otherwise the row "companion alone is
        // never for sale" would inherit the membership of the companion row before it and show
        // download buttons.
        probe.clubState() = juce::var();
        probe.clubCheckedAt() = 0;
        // Must come after the reset and before the page is shown; the membership holds only the
        // product under test, so no other record can lend it rights.
        if (c.inClub)
            joinClub ({ c.slug });
        showPageOf (c.slug, c.products);

        // Looked up again for each row, since the page has just been built from that row's
        // products.
        auto* card = findCard (c.slug);
        // A missing card ends the whole test rather than this row alone, because the checks below
        // read through the pointer.
        ASSERT_NE (card, nullptr);

        EXPECT_EQ (card->primaryButton.isVisible(), c.primary != nullptr);
        if (c.primary != nullptr)
        {
            EXPECT_EQ (card->primaryButton.getButtonText(), utf8 (c.primary));
            EXPECT_EQ (card->primaryButton.isEnabled(), c.primaryEnabled);
        }

        EXPECT_EQ (card->installButton.isVisible(), c.install != nullptr);
        if (c.install != nullptr)
        {
            EXPECT_EQ (card->installButton.getButtonText(), utf8 (c.install));
            // No row hides behind a disabled install button: when it may not be used it is hidden,
            // unlike the primary button, which can be visible and disabled. This holds because no
            // row starts a task.
            EXPECT_TRUE (card->installButton.isEnabled());
            EXPECT_EQ (card->installButton.findColour (juce::TextButton::buttonColourId), c.installColour);
            EXPECT_EQ (card->installButton.findColour (juce::TextButton::textColourOffId), palette::bg);
        }

        EXPECT_EQ (card->buyButton.isVisible(), c.buy);
        EXPECT_EQ (card->demoButton.isVisible(), c.demo);
        EXPECT_EQ (card->productButton.isVisible(), c.productPage);
        EXPECT_EQ (card->changesButton.isVisible(), c.changes);

        // The shop's buttons share the column with the download buttons, never both.
        EXPECT_FALSE ((card->buyButton.isVisible() || card->demoButton.isVisible())
                      && (card->primaryButton.isVisible() || card->installButton.isVisible()));
    }
}

TEST_F (LibraryPage, WhileATaskRunsOnlyTheChangesButtonStaysEnabled)
{
    // Two products are needed because no card shows all the buttons at once: the free one offers
    // download and install, the one not bought offers buy and demo. Both carry release notes,
    // without which the changes button would be hidden and its check would fail.
    const std::vector<ProductRecord> products { ossaly().server (R"({"release_notes": "New."})"),
                                                kalbrin().server (R"({"release_notes": "New."})") };
    struct Case
    {
        const char* slug;
        // A plain function pointer is enough, as the lambdas capture nothing. It takes the card as
        // an argument because the card exists only after the page has been shown, and the pointers
        // it returns are good only as long as that card.
        std::vector<juce::TextButton*> (*actionButtons) (Card&);
    };
    const Case cases[] = {
        { "krd-ossaly", [] (Card& c) { return std::vector<juce::TextButton*> { &c.primaryButton, &c.installButton, &c.productButton }; } },
        { "kalbrin", [] (Card& c) { return std::vector<juce::TextButton*> { &c.buyButton, &c.demoButton, &c.productButton }; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slug);
        // The second pass shows the same card without a task. It proves that the buttons were
        // disabled by the task and not by the product's situation, and that they become usable
        // again once it ends.
        for (const auto busy : { true, false })
        {
            // Has to be set before the page is shown, since the cards take their enabled state
            // while they are being set up.
            probe.busy() = busy;
            showPageOf (c.slug, products);
            auto* card = findCard (c.slug);
            ASSERT_NE (card, nullptr);

            for (auto* button : c.actionButtons (*card))
            {
                EXPECT_TRUE (button->isVisible()) << button->getButtonText();
                EXPECT_EQ (button->isEnabled(), ! busy) << button->getButtonText();
            }
            EXPECT_TRUE (card->changesButton.isVisible());
            EXPECT_TRUE (card->changesButton.isEnabled());
        }
    }
}

TEST_F (LibraryPage, ButtonTextsFollowTheLanguageOnEveryCard)
{
    struct Case
    {
        bool spanish;
        const char* install;
        const char* buy;
        const char* demo;
        const char* product;
        const char* changes;
        const char* tooltip;
    };

    const Case cases[] = {
        { true, "INSTALAR", "COMPRAR", "DESCARGAR DEMO", "VER PRODUCTO", "Ver cambios",
          "Descarga, descomprime e instala el plugin sin asistente. El sistema puede solicitar permisos." },
        { false, "INSTALL", "BUY", "DOWNLOAD DEMO", "VIEW PRODUCT", "View changes",
          "Downloads, extracts and installs the plugin without a wizard. The system may request permission." },
    };

    for (const auto& c : cases)
    {
        probe.isSpanish() = c.spanish;
        // Both records share one slug, so the cards are told apart by position: card 0 belongs to
        // the owner and card 1 to the product that was not bought.
        show ({ kalbrin().server (boughtAndReady), kalbrin().server (notBought) });

        // Also the hidden ones: the owner's card hides the shop, the other card hides the install button.
        for (size_t i = 0; i < 2; ++i)
        {
            EXPECT_EQ (card (i).installButton.getButtonText(), utf8 (c.install));
            EXPECT_EQ (card (i).installButton.getTooltip(), utf8 (c.tooltip));
            EXPECT_EQ (card (i).buyButton.getButtonText(), utf8 (c.buy));
            EXPECT_EQ (card (i).demoButton.getButtonText(), utf8 (c.demo));
            EXPECT_EQ (card (i).productButton.getButtonText(), utf8 (c.product));
            EXPECT_EQ (card (i).changesButton.getButtonText(), utf8 (c.changes));
        }
    }
}

TEST_F (LibraryPage, EnglishDownloadAndInstallTexts)
{
    // Set once for both pages below; showing other products does not bring the language back to
    // Spanish.
    probe.isSpanish() = false;

    showPageOf ("krd-ossaly", { ossaly(), kalbrinDemo() });
    EXPECT_EQ (findCard ("krd-ossaly")->primaryButton.getButtonText(), "DOWNLOAD");
    EXPECT_EQ (findCard ("kalbrin-demo")->primaryButton.getButtonText(), "DOWNLOAD DEMO");

    // Both products are offered at 1.2.0, so the installed 1.0.0 gives an update and the installed
    // 1.2.0 a reinstall. The second needs its own slug to be found separately.
    showPageOf ("kalbrin", { kalbrin().server (boughtAt120).installed ("VST3", "1.0.0"),
                             ProductBuilder ("other", "Other", "full").server (boughtAt120).installed ("VST3", "1.2.0") });
    EXPECT_EQ (findCard ("kalbrin")->installButton.getButtonText(), "UPDATE");
    EXPECT_EQ (findCard ("other")->installButton.getButtonText(), "REINSTALL");
}

TEST_F (LibraryPage, ButtonColours)
{
    const auto buttonColour = juce::TextButton::buttonColourId;
    const auto textColour = juce::TextButton::textColourOffId;

    // The third product is a demo without a page to open, which gives a disabled primary button
    // even for a signed-in user. All three cards are on the page at once, so one call serves the
    // enabled and the disabled checks.
    showPageOf ("krd-ossaly", { ossaly(), kalbrinDemo(), ProductBuilder ("bare", "Bare Demo", "demo").withoutDemoPage() });
    // These pointers, like the reference to the disabled button below, belong to cards of the
    // current page, so they are used up before the next page is shown.
    for (auto* enabledPrimary : { &findCard ("krd-ossaly")->primaryButton, &findCard ("kalbrin-demo")->primaryButton })
    {
        EXPECT_EQ (enabledPrimary->findColour (buttonColour), palette::accent);
        EXPECT_EQ (enabledPrimary->findColour (textColour), palette::bg);
    }
    // A disabled primary button changes both colours, background and text, so that it does not
    // look like the accent-coloured one that can be clicked.
    const auto& disabledDemo = findCard ("bare")->primaryButton;
    EXPECT_EQ (disabledDemo.findColour (buttonColour), palette::field);
    EXPECT_EQ (disabledDemo.findColour (textColour), palette::muted);

    showPageOf ("kalbrin", { kalbrin() });
    const auto& shop = *findCard ("kalbrin");
    EXPECT_EQ (shop.buyButton.findColour (buttonColour), palette::accent);
    EXPECT_EQ (shop.buyButton.findColour (textColour), palette::bg);
    EXPECT_EQ (shop.productButton.findColour (buttonColour), palette::field);
    EXPECT_EQ (shop.productButton.findColour (textColour), palette::text);
    // isColourSpecified asks whether the button has a colour of its own. findColour would not do
    // here, because it falls back to the look-and-feel and returns a colour even when none was set
    // on the button.
    EXPECT_FALSE (shop.demoButton.isColourSpecified (buttonColour));
    EXPECT_FALSE (shop.changesButton.isColourSpecified (buttonColour));
}

} // namespace
} // namespace krd::test
