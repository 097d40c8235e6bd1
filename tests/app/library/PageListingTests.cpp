/*
 * Builds library pages from made-up product records and checks which cards come out, in what order
 * and where they sit. A test sets the page flags through the probe, has the page rebuilt by show()
 * or rebuildPage(), then reads the result through titles(), card() and the probe. The last test
 * leaves the given records aside and starts a second component on the embedded catalogue.
 */
#include "tests/app/library/LibraryPageFixture.h"

#include <algorithm>

namespace krd::test
{
namespace
{
using Bounds = juce::Rectangle<int>;
using Titles = std::vector<juce::String>;

TEST_F (LibraryPage, FreeAndDemosListsFreeProductsFirstInLibraryOrder)
{
    // Set before show(), which rebuilds the page and so has to find the flag in place.
    probe.showFree() = true;
    show ({ ProductBuilder ("a", "A", "demo"), ProductBuilder ("b", "B", "free"),
            ProductBuilder ("c", "C", "demo"), ProductBuilder ("d", "D", "free") });

    // B and D come before A and C, but within each kind the given order stays, so grouping by kind
    // must be stable.
    EXPECT_EQ (titles(), (Titles { "B", "D", "A", "C" }));
}

TEST_F (LibraryPage, MyLibraryKeepsLibraryOrderOfFullAndInstalledProducts)
{
    // The full products get in without an installation, Demo C and Free E only through theirs.
    // Free E has an empty version, which still counts as installed.
    const std::vector<ProductRecord> products {
        ProductBuilder ("free-b", "Free B", "free"),
        ProductBuilder ("full-a", "Full A", "full"),
        ProductBuilder ("demo-c", "Demo C", "demo").installed ("VST3", "1.0.0"),
        ProductBuilder ("demo-d", "Demo D", "demo"),
        ProductBuilder ("free-e", "Free E", "free").installed ("APP", ""),
        ProductBuilder ("full-f", "Full F", "full"),
    };

    show (products);
    EXPECT_EQ (titles(), (Titles { "Full A", "Demo C", "Free E", "Full F" }));

    // With the same records the other page shows just the two left over, so the six products split
    // 4 and 2 with none lost or listed twice.
    probe.showFree() = true;
    probe.rebuildPage();
    EXPECT_EQ (titles(), (Titles { "Free B", "Demo D" }));
}

TEST_F (LibraryPage, CardsStackInRowsOf140AcrossTheViewport)
{
    show ({ ProductBuilder ("a", "A", "full"), ProductBuilder ("b", "B", "full"), ProductBuilder ("c", "C", "full"),
            ProductBuilder ("d", "D", "full"), ProductBuilder ("e", "E", "full") });

    const auto width = probe.viewport().getWidth() - 14;
    for (size_t i = 0; i < 5; ++i)
    {
        // Rows touch without a gap: card 4 starts at 4 * 140 = 560 and ends at 700.
        EXPECT_EQ (card (i).getBounds(), Bounds (0, 140 * (int) i, width, 140));
        EXPECT_EQ (card (i).getParentComponent(), &probe.pageContent());
        EXPECT_TRUE (card (i).isVisible());
    }

    // Five rows need 700 px, but a taller viewport wins, so the content is never shorter than what
    // is visible.
    EXPECT_EQ (probe.pageContent().getBounds(), Bounds (0, 0, width, juce::jmax (700, probe.viewport().getHeight())));

    // The frame's own layout pass keeps them where the page put them.
    component.resized();
    EXPECT_EQ (card (4).getBounds(), Bounds (0, 560, width, 140));
}

TEST_F (LibraryPage, NoListedProductLeavesAnEmptyPageAsHighAsTheViewport)
{
    probe.showFree() = true;
    // A full product belongs to My library even when it is not installed, so nothing is left for
    // this page.
    show ({ ProductBuilder ("a", "A", "full") });

    EXPECT_TRUE (probe.cards().empty());
    EXPECT_EQ (probe.pageContent().getHeight(), probe.viewport().getHeight());
}

TEST_F (LibraryPage, RebuildReplacesEveryCard)
{
    show ({ ProductBuilder ("a", "A", "full"), ProductBuilder ("b", "B", "full") });
    // A SafePointer turns null when its component is deleted, which tells a deleted card from one
    // merely taken off the page.
    juce::Component::SafePointer<juce::Component> earlier (&card (0));

    show ({ ProductBuilder ("c", "C", "full") });

    EXPECT_EQ (earlier.getComponent(), nullptr);
    EXPECT_EQ (titles(), (Titles { "C" }));
    // Catches an old card that is still a child of the content after it has left the list.
    EXPECT_EQ (probe.pageContent().getNumChildComponents(), 1);
}

TEST_F (LibraryPage, ClubPagesGetNoLibraryCards)
{
    show ({ ProductBuilder ("a", "A", "full") });
    // Proves that this record does give a card on the library page, so its absence below comes
    // from the flag.
    ASSERT_EQ (probe.cards().size(), 1u);

    // One flag at a time is raised and then lowered again, so the second page is not tested with
    // the first still on.
    for (auto* page : { &probe.showClub(), &probe.showPlus() })
    {
        *page = true;
        probe.rebuildPage();
        for (auto& listed : probe.cards())
            EXPECT_EQ (dynamic_cast<Card*> (listed.get()), nullptr) << "a product card on a page of its own";
        EXPECT_EQ (probe.pageContent().getNumChildComponents(), (int) probe.cards().size());
        *page = false;
    }
}

TEST_F (LibraryPage, CardsShowTheEmbeddedBoxImageOrNone)
{
    show ({ ProductBuilder ("a", "A", "full"), ProductBuilder ("b", "B", "full").withoutBoxImage() });

    EXPECT_TRUE (card (0).image.isValid());
    EXPECT_FALSE (card (1).image.isValid());
}

TEST_F (LibraryPage, HeadlessStartListsTheEmbeddedCatalogue)
{
    // This component never gets show(), so its cards can only come from its own start-up.
    MainComponent fresh { false };
    MainComponentTestAccess freshProbe { fresh };

    // Nothing is installed here, so My library holds exactly the catalogue's full products.
    const auto catalogue = loadEmbeddedCatalogue();
    const auto fullProducts = std::count_if (catalogue.begin(), catalogue.end(),
                                             [] (const ProductInfo& info) { return info.kind == "full"; });
    // Without a full product in the catalogue the comparison below would pass as 0 == 0.
    ASSERT_GT (fullProducts, 0);
    EXPECT_EQ ((long) freshProbe.cards().size(), (long) fullProducts);
}

} // namespace
} // namespace krd::test
