/*
 * Runs the PLUS video page: loads the catalogue, lays out a header and a row per video, filters by
 * category, fetches thumbnails and opens the player. Catalogue and playback requests go through
 * runBackendTask, and their results return through adoptPlusList and openPlayerWindow. Thumbnails
 * take a separate path: a pass over the visible cards queues jobs, each job posts its image to the
 * message thread, and applying it starts the next pass. The generation number tells images for the
 * current list from those requested for an earlier one.
 */
#include "app/window/MainComponent.h"

#include "app/club/ClubCard.h"
#include "app/look/LocalText.h"
#include "app/plus/VideoCard.h"
#include "app/tasks/PlusTasks.h"
#include "plus/media/MediaSource.h"
#include "plus/player/PlayerWindow.h"
#include "services/backend/ApiClient.h"

namespace krd
{

namespace
{
constexpr int headerHeight = 140;
constexpr int thumbnailJobLimit = 4;  // 2 running on the pool's 2 threads, 2 waiting
constexpr int heldThumbnailLimit = 24;
} // namespace

void MainComponent::wirePlusPage()
{
    viewport.onVisibleAreaChanged = [this] { scheduleThumbnailPass(); };

    plusCategoryBox.onChange = [this]
    {
        // The box keeps its selection while another page is showing, and rebuilding that page for
        // it would be wasted work.
        if (! showPlus)
            return;

        rebuildPage();
        resized();
        repaint();
        loadVisibleThumbnails();
    };
}

void MainComponent::loadPlusLibrary()
{
    if (signedIn)
    {
        runBackendTask (localText (isSpanish, "Cargando biblioteca PLUS...", "Loading PLUS library..."),
                        [spanish = isSpanish] (ApiClient& client) { return plusCatalogueTask (client, spanish); });
        return;
    }

    // Without a session there is nothing to request, so the page is settled at once with an empty
    // list and a notice, and no backend task is started.
    plusVideos.clear();
    plusNotice = localText (isSpanish, "Inicia sesión para acceder a tu biblioteca PLUS.", "Sign in to access your PLUS library.");
    plusLoaded = true;
    rebuildPage();
    resized();
}

bool MainComponent::hasPlusVideos() const
{
    return ! plusVideos.empty();
}

void MainComponent::buildPlusPage()
{
    const auto width = viewport.getWidth() - 14;

    auto header = makePlusHeader();
    pageContent.addAndMakeVisible (*header);
    header->setBounds (0, 0, width, headerHeight);
    cards.push_back (std::move (header));

    auto y = headerHeight;

    for (const auto& entry : plusVideos)
    {
        if (! isShownInCategory (entry.video))
            continue;

        // The callback holds its own copy of the video, because plusVideos can be replaced while
        // the card exists.
        auto card = std::make_unique<plus::VideoCard> (entry.video, entry.thumbnail, isSpanish,
                                                       [this, video = entry.video] { startProtectedPlayback (video); });
        card->playButton.setEnabled (signedIn && ! busy);
        pageContent.addAndMakeVisible (*card);
        card->setBounds (0, y, width, plus::VideoCard::rowHeight);
        y += plus::VideoCard::rowHeight;
        cards.push_back (std::move (card));
    }

    pageContent.setSize (width, juce::jmax (viewport.getHeight(), y));
}

std::unique_ptr<juce::Component> MainComponent::makePlusHeader() const
{
    auto header = std::make_unique<ClubCard>();
    header->title = localText (isSpanish, "Tu biblioteca de vídeos", "Your video library");
    header->status = plusListState();
    header->detail = localText (isSpanish, "Tutoriales y contenido exclusivo de Tolvak", "Tolvak tutorials and exclusive content");
    header->footnote = localText (isSpanish, "Reproducción protegida · Solo Club PLUS vigente",
                                  "Protected playback · Active Club PLUS required");
    return header;
}

// The first matching case wins: a notice from the last load hides everything else, then come
// signed out, not loaded yet, and loaded but empty. The final count covers the whole list, not
// just the selected category.
juce::String MainComponent::plusListState() const
{
    if (plusNotice.isNotEmpty())
        return plusNotice;

    if (! signedIn)
        return localText (isSpanish, "Inicia sesión para ver Club PLUS", "Sign in to view Club PLUS");

    if (! plusLoaded)
        return localText (isSpanish, "Consulta el contenido disponible", "Load available content");

    if (plusVideos.empty())
        return localText (isSpanish, "No hay vídeos publicados todavía", "No videos published yet");

    return juce::String ((int) plusVideos.size()) + localText (isSpanish, " vídeos disponibles", " videos available");
}

bool MainComponent::isShownInCategory (const PlusVideo& video) const
{
    // The selected id is 0 when nothing is chosen and 1 for all categories, and both let every
    // video through. Ids from 2 upwards stand for a real category, which is matched by its text.
    return plusCategoryBox.getSelectedId() < 2 || video.categories.contains (plusCategoryBox.getText());
}

void MainComponent::adoptPlusList (Result& result)
{
    plusVideos = std::move (result.plusVideos);
    plusNotice = result.plusError;
    plusLoaded = true;

    // The new entries have to be able to ask for their images again, so the marks of the old list
    // go. Raising the generation makes applyThumbnail ignore images still on their way for that
    // list.
    requestedThumbnails.clear();
    thumbnailLru.clear();
    ++plusGeneration;

    refillPlusCategories();
}

void MainComponent::refillPlusCategories()
{
    // Read before the box is cleared, so that the choice can be restored by name even when the
    // categories have changed and its id is now another one.
    const auto selected = plusCategoryBox.getText();
    plusCategoryBox.clear (juce::dontSendNotification);
    plusCategoryBox.addItem (localText (isSpanish, "Todas las categorías", "All categories"), 1);

    juce::StringArray categories;
    for (const auto& entry : plusVideos)
        for (const auto& category : entry.video.categories)
            categories.addIfNotAlreadyThere (category);

    categories.sort (true);

    // Falls back to all categories when the earlier choice is gone. Category ids are the sorted
    // index plus 2, so the first category gets 2 and id 1 stays reserved.
    int selectedId = 1;
    for (int index = 0; index < categories.size(); ++index)
    {
        plusCategoryBox.addItem (categories[index], index + 2);

        if (categories[index] == selected)
            selectedId = index + 2;
    }

    // Set without notification, since the onChange handler would otherwise rebuild the page from
    // inside the refill.
    plusCategoryBox.setSelectedId (selectedId, juce::dontSendNotification);
}

void MainComponent::scheduleThumbnailPass()
{
    // Scrolling can report many changes in a row; those arriving before the queued message runs
    // share a single pass.
    if (thumbnailPumpScheduled)
        return;

    thumbnailPumpScheduled = true;
    juce::MessageManager::callAsync ([owner = SafePointer<MainComponent> (this)]
    {
        if (auto* component = owner.getComponent())
        {
            // Cleared before the pass, so that a scroll event raised during it can queue another
            // one.
            component->thumbnailPumpScheduled = false;
            component->loadVisibleThumbnails();
        }
    });
}

void MainComponent::loadVisibleThumbnails()
{
    if (headless || ! showPlus || ! signedIn)
        return;

    const auto visibleArea = viewport.getViewArea();

    for (const auto& card : cards)
    {
        const auto videoId = card->getProperties()["videoId"].toString();
        if (videoId.isEmpty() || ! card->getBounds().intersects (visibleArea))
            continue;

        const auto* entry = findPlusEntry (videoId);
        if (requestedThumbnails.contains (videoId) || entry == nullptr || ! entry->video.thumbnailAvailable
            || entry->thumbnail.isValid())
            continue;

        // The count includes running and waiting jobs. Stopping here loses nothing: the cards left
        // over are not marked as requested, and a later pass picks them up when a job has finished
        // or the timer ticks.
        if (thumbnailPool.getNumJobs() >= thumbnailJobLimit)
            return;

        // Marked before the job starts, so that passes during the download do not queue it twice.
        // The mark stays after a failed fetch, which is therefore not repeated until the list is
        // adopted anew or forgotten.
        requestedThumbnails.add (videoId);
        // The address and generation are read here on the message thread, because the job runs on
        // a pool thread and must not reach into the component.
        thumbnailPool.addJob ([owner = SafePointer<MainComponent> (this), videoId,
                               baseUrl = apiClient->getBaseUrl(), generation = plusGeneration]
        {
            thumbnailJob (owner, videoId, baseUrl, generation);
        });
    }
}

const PlusVideoEntry* MainComponent::findPlusEntry (const juce::String& videoId) const
{
    for (const auto& entry : plusVideos)
        if (entry.video.id == videoId)
            return &entry;

    return nullptr;
}

void MainComponent::thumbnailJob (SafePointer<MainComponent> owner, const juce::String& videoId,
                                  const juce::String& baseUrl, int generation)
{
    auto image = fetchPlusThumbnail (baseUrl, videoId);

    juce::MessageManager::callAsync ([owner, videoId, generation, image]
    {
        if (auto* component = owner.getComponent())
            component->applyThumbnail (videoId, generation, image);
    });
}

void MainComponent::applyThumbnail (const juce::String& videoId, int generation, const juce::Image& image)
{
    if (generation != plusGeneration)
        return;

    if (image.isValid())
    {
        showThumbnail (videoId, image);
        // Removing and adding moves the id to the end, so the front of the list is the image
        // stored longest ago.
        thumbnailLru.removeString (videoId);
        thumbnailLru.add (videoId);

        // The thumbnail stored longest ago goes first; its card fetches it again when seen.
        while (thumbnailLru.size() > heldThumbnailLimit)
        {
            // With 24 images held, a 25th pushes out the first. Both its request mark and its
            // image must go, as loadVisibleThumbnails skips an entry that still has either.
            const auto oldest = thumbnailLru[0];
            thumbnailLru.remove (0);
            requestedThumbnails.removeString (oldest);
            showThumbnail (oldest, {});
        }
    }

    // Runs after a failed fetch too, because the finished job may have left room for a card that
    // was passed over.
    loadVisibleThumbnails();
}

// The entry keeps the image for cards built by later rebuilds, and the existing card is updated
// directly so that no rebuild is needed. An empty image clears both.
void MainComponent::showThumbnail (const juce::String& videoId, const juce::Image& image)
{
    for (auto& entry : plusVideos)
        if (entry.video.id == videoId)
            entry.thumbnail = image;

    for (auto& card : cards)
        if (auto* videoCard = dynamic_cast<plus::VideoCard*> (card.get()); videoCard != nullptr && videoCard->video.id == videoId)
        {
            videoCard->thumbnail = image;
            videoCard->repaint();
        }
}

void MainComponent::startProtectedPlayback (const PlusVideo& video)
{
    // The worker owns a copy of the video because runBackendTask rebuilds the page, and so drops
    // the card that asked for playback, before the job is queued.
    runBackendTask (localText (isSpanish, "Preparando reproducción protegida...", "Preparing protected playback..."),
                    [video, baseUrl = apiClient->getBaseUrl(), spanish = isSpanish] (ApiClient& client)
                    {
                        return openVideoTask (client, video, baseUrl, spanish);
                    });
}

void MainComponent::openPlayerWindow (Result& result)
{
    // The old window is destroyed before the new one is constructed, so two players never exist
    // together.
    closePlayerWindow();
    playerWindow = std::make_unique<plus::PlayerWindow> (result.videoTitle, std::move (result.mediaSource), isSpanish);
}

void MainComponent::closePlayerWindow()
{
    playerWindow.reset();
}

} // namespace krd
