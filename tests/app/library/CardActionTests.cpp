/*
 * Clicks the buttons of a single card and checks what each click asks for: a download with its two
 * flags, a page to open, or notes to show. ClickedCard sets up a real Card with callbacks that
 * only record their arguments, so nothing is downloaded and no browser opens. Each test builds the
 * card from a product list and an account, clicks through a helper, and compares the recorded
 * request. Visibility and captions are not checked here.
 */
#include "app/library/CardButtons.h"
#include "tests/app/library/Situations.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>

#include <optional>

namespace krd::test
{
namespace
{
using Download = std::pair<bool, bool>;   // download only, via Club

// What the buttons of one card asked for when clicked.
class ClickedCard
{
public:
    ClickedCard (const std::vector<ProductRecord>& products, const juce::String& slug, const AccountView& account,
                 bool spanish = true)
    {
        // The whole list goes to workOutProductFacts together with the index, because a companion
        // product can owe its rights to another record in the list. A slug that matches no product
        // leaves the card without any set-up.
        for (size_t i = 0; i < products.size(); ++i)
            if (products[i].info.slug == slug)
                setUpCardButtons (card, products[i], workOutProductFacts (products, i, account),
                                  { false, account.signedIn, spanish }, recordingActions());
    }

    std::optional<Download> downloadOf (juce::TextButton& button)
    {
        // Clearing first ties the result to this click. If the button asks for no download the
        // result is nullopt, which is how the cases express a button that has no download to
        // offer.
        downloads.clear();
        click (button);
        return downloads.empty() ? std::nullopt : std::optional<Download> (downloads.back());
    }

    juce::String openedBy (juce::TextButton& button)
    {
        // An empty result means that the click opened nothing; otherwise it is the last address
        // recorded, query parameters included.
        opened.clear();
        click (button);
        return opened.empty() ? juce::String() : opened.back();
    }

    Card card;
    // Not cleared between clicks, so a size of 1 on a new ClickedCard proves that there was
    // exactly one request.
    std::vector<std::pair<juce::String, juce::String>> notesShown;

private:
    CardActions recordingActions()
    {
        // The callbacks capture this and are handed to the card, so a ClickedCard has to stay at
        // the address where it was built for as long as its buttons may be clicked.
        return { [this] (bool downloadOnly, bool viaClub) { downloads.emplace_back (downloadOnly, viaClub); },
                 [this] (const juce::URL& url) { opened.push_back (url.toString (true)); },
                 [this] (const juce::String& title, const juce::String& notes) { notesShown.emplace_back (title, notes); } };
    }

    std::vector<Download> downloads;
    std::vector<juce::String> opened;
};

// The second flag is true only when slugs are given, while the state carries a "products" array
// either way, empty for an account without a membership.
AccountView signedInAccount (const juce::StringArray& clubSlugs = {})
{
    // DynamicObject is reference counted, and the juce::var built from it in the return statement
    // takes ownership, so it needs no delete.
    auto* state = new juce::DynamicObject();
    juce::Array<juce::var> included;
    for (const auto& slug : clubSlugs)
        included.add (slug);
    state->setProperty ("products", included);
    return { true, ! clubSlugs.isEmpty(), juce::var (state) };
}

TEST (CardActions, DownloadButtonsPassDownloadOnlyAndViaClub)
{
    const auto xProOwner = ProductBuilder (nembraXPro()).server (boughtAndReady);
    const auto fx = "tolvak-nembra-fx-pro";

    struct Case
    {
        const char* label;
        std::vector<ProductRecord> products;
        const char* slug;
        AccountView account;
        std::optional<Download> primary;
        std::optional<Download> install;
    };

    // Owning a product takes precedence over the membership: with both, viaClub stays false. The
    // companion's own record has no purchase in these cases; its right comes from the bought X Pro
    // beside it or from its own slug in the membership. Full products expect nullopt from the
    // primary button, as they offer only installation.
    const Case cases[] = {
        { "free product", { ossaly() }, "krd-ossaly", signedInAccount(), Download { true, false }, Download { false, false } },
        { "bought product", { kalbrin().server (boughtAndReady) }, "kalbrin", signedInAccount(), std::nullopt, Download { false, false } },
        { "membership product", { kalbrin().server (notBought) }, "kalbrin", signedInAccount ({ "kalbrin" }),
          std::nullopt, Download { false, true } },
        { "bought and in the membership", { kalbrin().server (boughtAndReady) }, "kalbrin", signedInAccount ({ "kalbrin" }),
          std::nullopt, Download { false, false } },
        { "companion of a bought X Pro", { xProOwner, nembraFxPro() }, fx, signedInAccount(),
          Download { true, false }, Download { false, false } },
        { "companion through the membership", { nembraXPro(), nembraFxPro() }, fx, signedInAccount ({ fx }),
          Download { true, true }, Download { false, true } },
        { "companion of a bought X Pro, also in the membership", { xProOwner, nembraFxPro() }, fx, signedInAccount ({ fx }),
          Download { true, false }, Download { false, false } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ClickedCard clicked (c.products, c.slug, c.account);
        EXPECT_EQ (clicked.downloadOf (clicked.card.primaryButton), c.primary);
        EXPECT_EQ (clicked.downloadOf (clicked.card.installButton), c.install);
    }
}

TEST (CardActions, ShopButtonsOpenTheirPages)
{
    const auto demoPage = "https://shop.example/tienda/kalbrin/?attribute_plataforma=DEMO%20Windows";

    ClickedCard shop ({ kalbrin() }, "kalbrin", { false, false, {} });
    EXPECT_EQ (shop.openedBy (shop.card.buyButton), "https://shop.example/tienda/kalbrin/");
    EXPECT_EQ (shop.openedBy (shop.card.demoButton), demoPage);

    // A demo product has no download of its own to request: its primary button opens the same page
    // as the shop's demo button does for the full product.
    ClickedCard demo ({ ProductBuilder ("kalbrin", "Kalbrin Pro Demo", "demo") }, "kalbrin", signedInAccount());
    EXPECT_EQ (demo.openedBy (demo.card.primaryButton), demoPage);
}

TEST (CardActions, ProductPageCarriesTheLanguageOfTheRebuild)
{
    ClickedCard spanish ({ kalbrin() }, "kalbrin", signedInAccount(), true);
    EXPECT_EQ (spanish.openedBy (spanish.card.productButton), "https://www.example/kalbrin/?lang=es");

    ClickedCard english ({ kalbrin() }, "kalbrin", signedInAccount(), false);
    EXPECT_EQ (english.openedBy (english.card.productButton), "https://www.example/kalbrin/?lang=en");

    // An address that already has a query must keep it, with the language joined by "&" instead of
    // a second "?".
    EXPECT_EQ (productPageUrl ("https://www.example/p/?ref=center", true).toString (true),
               "https://www.example/p/?ref=center&lang=es");
}

TEST (CardActions, ChangesShowTheNotesUnderNameAndVersion)
{
    struct Case
    {
        const char* server;
        const char* title;
        const char* notes;
    };

    // Release notes win over highlights; highlights are used only when the notes are empty, each
    // followed by a line break, so two of them give "One\nTwo\n". A version such as "v2" is not
    // accepted as a version, which leaves the title with nothing after the separator.
    const Case cases[] = {
        { R"({"current_version": "1.2.0", "release_notes": "Faster.", "update_highlights": ["Ignored"]})",
          "Kalbrin Pro · 1.2.0", "Faster." },
        { R"({"current_version": "1.2.0", "release_notes": "", "update_highlights": ["One", "Two"]})",
          "Kalbrin Pro · 1.2.0", "One\nTwo\n" },
        { R"({"current_version": "v2", "release_notes": "Notes."})", "Kalbrin Pro · ", "Notes." },
    };

    for (const auto& c : cases)
    {
        ClickedCard clicked ({ kalbrin().server (c.server) }, "kalbrin", signedInAccount());
        click (clicked.card.changesButton);

        // Stops the test before the first element is read, should the click have recorded nothing.
        ASSERT_EQ (clicked.notesShown.size(), 1u) << c.server;
        EXPECT_EQ (clicked.notesShown[0].first, juce::String::fromUTF8 (c.title));
        EXPECT_EQ (clicked.notesShown[0].second, c.notes);
    }
}

} // namespace
} // namespace krd::test
