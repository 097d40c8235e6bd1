#include "app/club/ClubCard.h"
#include "app/plus/VideoCard.h"
#include "tests/plus/player/PlayerFixture.h"
#include "tests/support/InstallationRoots.h"
#include "tests/support/MainComponentTestAccess.h"
#include "tests/support/RenderFolder.h"
#include "tests/support/ScopedVariable.h"

namespace krd::test
{
namespace
{

constexpr int listLength = 30;

// Video i of the scripted catalogue; video 0 is the backend's clip, the only one whose
// thumbnail and media the backend serves.
juce::String videoId (int index)
{
    return index == 0 ? plusVideos::clip : "0f" + juce::String (index).paddedLeft ('0', 22);
}

juce::StringArray idsOf (std::initializer_list<int> indices)
{
    juce::StringArray ids;

    for (auto index : indices)
        ids.add (videoId (index));

    return ids;
}

juce::String categoryOf (int index)
{
    return index % 3 == 0 ? "Mezcla" : (index % 3 == 1 ? "Master" : "Sonido");
}

juce::var catalogue()
{
    juce::Array<juce::var> videos;

    for (int index = 0; index < listLength; ++index)
        videos.add (makeObject ({ { "id", videoId (index) },
                                  { "title", index == 0 ? juce::String ("Clip de prueba") : juce::String::fromUTF8 ("Lección ") + juce::String (index) },
                                  { "description", juce::String::fromUTF8 ("Una lección del club con su descripción.") },
                                  { "duration_seconds", index == 0 ? 3 : 60 * index + 7 },
                                  { "categories", juce::Array<juce::var> { categoryOf (index), "Club" } },
                                  { "thumbnail_available", index != 2 } }));

    return makeObject ({ { "schema_version", 1 }, { "videos", videos } });
}

// The interactive main window on the test backend, signed in through the stored session at
// start-up, with its timer stopped so that the test drives every pass itself.
class PlusPageTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        backend.script ("/club/plus/videos", TestReply().withJson (catalogue()));

        window = std::make_unique<MainComponent> (true);
        window->stopTimer();
        window->setSize (1160, 1800); // a page area of 1542 px: the header and 7 cards show
        probe = std::make_unique<MainComponentTestAccess> (*window);
        probe->languageBox().setSelectedId (1, juce::sendNotificationSync);
        ASSERT_TRUE (waitFor ([this] { return ! probe->busy(); }));
        ASSERT_TRUE (probe->signedIn());
    }

    void TearDown() override
    {
        probe.reset();
        window.reset();
        PlayerFixture::TearDown();
    }

    void openPlusPage()
    {
        click (probe->plusButton());
        ASSERT_TRUE (waitFor ([this] { return ! probe->busy(); }));
        ASSERT_EQ (probe->plusVideos().size(), (size_t) listLength);
    }

    juce::StringArray shownVideoIds()
    {
        juce::StringArray ids;

        for (auto& card : probe->cards())
            if (auto* videoCard = dynamic_cast<plus::VideoCard*> (card.get()))
                ids.add (videoCard->video.id);

        return ids;
    }

    juce::StringArray thumbnailRequests() const
    {
        juce::StringArray ids;

        for (const auto& request : backend.requests())
            if (request.path.endsWith ("/access") && request.body.contains ("thumbnail"))
                ids.add (request.path.fromLastOccurrenceOf ("/videos/", false, false).upToFirstOccurrenceOf ("/", false, false));

        return ids;
    }

    plus::VideoCard* cardOf (const juce::String& id)
    {
        for (auto& card : probe->cards())
            if (auto* videoCard = dynamic_cast<plus::VideoCard*> (card.get()); videoCard != nullptr && videoCard->video.id == id)
                return videoCard;

        return nullptr;
    }

    InstallationRoots roots;
    ScopedVariable apiUrl { "KRD_CENTER_API_URL", backend.baseUrl() };
    std::unique_ptr<MainComponent> window;
    std::unique_ptr<MainComponentTestAccess> probe;
};

TEST_F (PlusPageTest, ListsTheVideosByCategoryUnderTheHeader)
{
    openPlusPage();

    const auto& header = *probe->cards().front();
    EXPECT_EQ (dynamic_cast<plus::VideoCard*> (probe->cards().front().get()), nullptr);
    EXPECT_EQ (header.getHeight(), 140);
    EXPECT_EQ (probe->cards().size(), (size_t) listLength + 1);
    EXPECT_EQ (probe->statusLabel().getText(), "Biblioteca PLUS actualizada.");

    auto& categories = probe->plusCategoryBox();
    EXPECT_TRUE (categories.isVisible());
    ASSERT_EQ (categories.getNumItems(), 5);
    EXPECT_EQ (categories.getItemText (0), juce::String::fromUTF8 ("Todas las categorías"));
    EXPECT_EQ (categories.getItemText (1), "Club");
    EXPECT_EQ (categories.getItemText (2), "Master");
    EXPECT_EQ (categories.getItemText (3), "Mezcla");
    EXPECT_EQ (categories.getItemText (4), "Sonido");

    probe->viewport().setViewPosition (0, 204 * 5);
    categories.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (probe->viewport().getViewPositionY(), 0) << "another category starts at its top";
    const auto shown = shownVideoIds();
    EXPECT_EQ (shown.size(), 10);
    const auto* headerCard = dynamic_cast<ClubCard*> (probe->cards().front().get());
    ASSERT_NE (headerCard, nullptr);
    EXPECT_EQ (headerCard->status, juce::String::fromUTF8 ("30 vídeos disponibles")) << "the header counts every category";
    for (const auto& id : shown)
        EXPECT_EQ (id.getLastCharacters (6).getIntValue() % 3, 1) << id;  // all 22 digits overflow an int

    const auto* second = cardOf (shown[1]);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getY(), 140 + 204);

    // A reload keeps the category of the same name, and the place on the page.
    probe->viewport().setViewPosition (0, 204);
    click (probe->refreshButton());
    ASSERT_TRUE (waitFor ([this] { return ! probe->busy(); }));
    EXPECT_EQ (categories.getText(), "Master");
    EXPECT_EQ (shownVideoIds(), shown);
    EXPECT_EQ (probe->viewport().getViewPositionY(), 204);

    saveRenderWhenAsked (window->createComponentSnapshot ({ 0, 0, 1160, 800 }), "club-plus-page-category");
}

TEST_F (PlusPageTest, FetchesThumbnailsOfVisibleCardsOnlyFourJobsAtATime)
{
    // Two jobs hold both of the pool's threads, so that no thumbnail can arrive and start a later
    // pass before the first one is looked at.
    struct Hold
    {
        juce::WaitableEvent released { true }; // manual reset: one signal frees both jobs
        ~Hold() { released.signal(); }
    } hold;

    for (int i = 0; i < 2; ++i)
        probe->thumbnailPool().addJob ([&hold] { hold.released.wait (20000); });

    openPlusPage();

    // The PLUS result's own pass fills the pool up to 4 jobs with the first visible cards, then stops.
    EXPECT_EQ (probe->requestedThumbnails(), idsOf ({ 0, 1 }));
    EXPECT_EQ (probe->thumbnailPool().getNumJobs(), 4);
    hold.released.signal();

    // Later passes (after each result) take the other visible cards; video 2 has none to fetch.
    ASSERT_TRUE (waitFor ([this] { return probe->requestedThumbnails().size() == 6 && probe->thumbnailPool().getNumJobs() == 0; }));
    EXPECT_EQ (probe->requestedThumbnails(), idsOf ({ 0, 1, 3, 4, 5, 6 }));

    auto requested = thumbnailRequests();
    requested.sort (false);
    EXPECT_EQ (requested.size(), 6);
    EXPECT_FALSE (requested.contains (videoId (2)));
    EXPECT_FALSE (requested.contains (videoId (7)));

    // The clip's thumbnail arrived and is shown; the others failed and are not asked again.
    ASSERT_NE (cardOf (videoId (0)), nullptr);
    EXPECT_TRUE (cardOf (videoId (0))->thumbnail.isValid());
    EXPECT_TRUE (probe->plusVideos().front().thumbnail.isValid());
    EXPECT_EQ (probe->thumbnailLru(), juce::StringArray (videoId (0)));
    probe->loadVisibleThumbnails();
    EXPECT_EQ (probe->thumbnailPool().getNumJobs(), 0);

    saveRenderWhenAsked (window->createComponentSnapshot ({ 0, 0, 1160, 800 }), "club-plus-page");

    // Scrolling brings new cards: one pass for the burst of scroll events.
    probe->viewport().setViewPosition (0, 204 * 10);
    probe->viewport().setViewPosition (0, 204 * 12);
    ASSERT_TRUE (waitFor ([this] { return probe->requestedThumbnails().contains (videoId (12)); }));
    EXPECT_FALSE (probe->requestedThumbnails().contains (videoId (8)));
}

TEST_F (PlusPageTest, HoldsAtMost24ThumbnailsAndDropsThoseOfAnOlderList)
{
    openPlusPage();
    ASSERT_TRUE (waitFor ([this] { return probe->thumbnailPool().getNumJobs() == 0; }));

    // Far down the list, where cards 21 to 28 show.
    probe->viewport().setViewPosition (0, 204 * 21 + 140);
    ASSERT_TRUE (waitFor ([this] { return probe->requestedThumbnails().contains (videoId (28))
                                          && probe->thumbnailPool().getNumJobs() == 0; }));
    EXPECT_FALSE (probe->requestedThumbnails().contains (videoId (29)));

    juce::Image picture (juce::Image::RGB, 32, 18, true);
    const auto generation = probe->plusGeneration();

    for (int index = 1; index < listLength; ++index)
    {
        probe->requestedThumbnails().addIfNotAlreadyThere (videoId (index));
        probe->applyThumbnail (videoId (index), generation, picture);
        EXPECT_LE (probe->thumbnailLru().size(), 24);
    }

    // The clip's, stored first, and those of videos 1 to 5 went: their cards show the
    // placeholder again and may be fetched anew.
    EXPECT_EQ (probe->thumbnailLru()[0], videoId (6));
    for (int index = 0; index <= 5; ++index)
    {
        EXPECT_FALSE (probe->requestedThumbnails().contains (videoId (index))) << index;
        EXPECT_FALSE (cardOf (videoId (index))->thumbnail.isValid()) << index;
        EXPECT_FALSE (probe->plusVideos()[(size_t) index].thumbnail.isValid()) << index;
    }
    EXPECT_TRUE (cardOf (videoId (29))->thumbnail.isValid());

    // Scrolling back fetches the clip's thumbnail again.
    probe->viewport().setViewPosition (0, 0);
    ASSERT_TRUE (waitFor ([this] { return probe->requestedThumbnails().contains (videoId (0)); }));

    // A result of an older list changes nothing and starts no pass.
    const auto requestedBefore = probe->requestedThumbnails();
    probe->applyThumbnail (videoId (1), generation - 1, picture);
    EXPECT_FALSE (cardOf (videoId (1))->thumbnail.isValid());
    EXPECT_EQ (probe->requestedThumbnails(), requestedBefore);

    // Reloading the list drops every held thumbnail, and the results of the old list with them.
    click (probe->refreshButton());
    ASSERT_TRUE (waitFor ([this] { return ! probe->busy(); }));
    EXPECT_NE (probe->plusGeneration(), generation);
    EXPECT_FALSE (cardOf (videoId (29))->thumbnail.isValid());
    probe->applyThumbnail (videoId (29), generation, picture);
    EXPECT_FALSE (cardOf (videoId (29))->thumbnail.isValid());
}

TEST_F (PlusPageTest, PlaysAVideoInThePlayerAndSigningOutClosesIt)
{
    openPlusPage();

    auto* clipCard = cardOf (plusVideos::clip);
    ASSERT_NE (clipCard, nullptr);
    ASSERT_TRUE (clipCard->playButton.isEnabled());
    click (clipCard->playButton);
    ASSERT_TRUE (waitFor ([this] { return ! probe->busy(); }));
    EXPECT_EQ (probe->statusLabel().getText(), "Reproductor PLUS abierto.");
    ASSERT_NE (probe->playerWindow(), nullptr);
    EXPECT_EQ (probe->playerWindow()->getName(), "Clip de prueba");

    auto* content = probe->playerWindow()->getPlayerContent();
    ASSERT_NE (content, nullptr);
    plus::PlayerContentTestAccess player (*content);
    ASSERT_TRUE (waitFor ([&] { return player.ready() || player.failed(); }));
    ASSERT_TRUE (player.ready()) << player.statusLabel().getText();
    ASSERT_TRUE (waitFor ([&] { return player.video().getCurrentTime() > 0.3; }));
    const auto source = player.source();
    const auto relayPort = portOf (player.relay()->getUrl());
    EXPECT_GE (openSocketsOnPort (relayPort), 1);

    saveRenderWhenAsked (content->createComponentSnapshot (content->getLocalBounds()), "player");

    // The window closes before the sign-out task starts.
    click (probe->signOutButton());
    EXPECT_EQ (probe->playerWindow(), nullptr);
    ASSERT_TRUE (waitFor ([this] { return ! probe->busy(); }));
    EXPECT_FALSE (probe->signedIn());
    EXPECT_TRUE (probe->plusVideos().empty());

    EXPECT_TRUE (waitFor ([&] { return source.expired(); }));
    EXPECT_TRUE (waitFor ([&] { return openSocketsOnPort (relayPort) == 0; })) << openSocketsOnPort (relayPort);
}

} // namespace
} // namespace krd::test
