#include "tests/plus/player/PlayerFixture.h"

#include <cmath>

namespace krd::test
{
namespace
{

using plus::PlayerContentTestAccess;
using plus::PlayerWindow;

const juce::String subscriptionExpired = juce::String::fromUTF8 ("Tu suscripción Club PLUS ha caducado. Revisa su estado en tu cuenta.");

class PlaybackTest : public PlayerFixture
{
protected:
    void openPlayer()
    {
        auto source = preparedSource (plusVideos::clip);
        sourceAlive = source;
        window = std::make_unique<PlayerWindow> ("Clip de prueba", std::move (source), true);
        ASSERT_NE (window->getPlayerContent(), nullptr);
        probe = std::make_unique<PlayerContentTestAccess> (*window->getPlayerContent());
    }

    bool waitUntilPlayable()
    {
        return waitFor ([this] { return probe->ready() || probe->failed(); }) && probe->ready();
    }

    // The access check that the timer starts every 60th tick.
    void reachAccessCheck()
    {
        probe->ticks() = 59;
        window->getPlayerContent()->timerCallback();
    }

    // A seek just before the end leaves a relay connection fetching after the window has gone. The
    // fixture's backend, the trusted-CA setting in the environment and the source's clock all go
    // with the fixture, and that thread reads them: it ends first.
    void TearDown() override
    {
        probe.reset();
        window.reset();
        EXPECT_TRUE (waitFor ([this] { return sourceAlive.expired(); })) << "a thread of the player still holds the source";
        PlayerFixture::TearDown();
    }

    juce::String shownText() const
    {
        return probe->statusLabel().isVisible() ? probe->statusLabel().getText() : juce::String();
    }

    std::weak_ptr<plus::MediaSource> sourceAlive;
    std::unique_ptr<PlayerWindow> window;
    std::unique_ptr<PlayerContentTestAccess> probe;
};

TEST_F (PlaybackTest, PlaysSeeksPausesAndEndsTheClipThroughTheRelay)
{
    openPlayer();
    ASSERT_TRUE (waitUntilPlayable()) << shownText();

    auto& video = probe->video();
    EXPECT_NEAR (video.getDuration(), 3.0, 0.1);
    EXPECT_TRUE (probe->positionSlider().isEnabled());
    EXPECT_TRUE (probe->playButton().isEnabled());
    EXPECT_FALSE (probe->statusLabel().isVisible());

    // Playing: the button offers the pause while the time moves. A loaded machine can hand the
    // window its events late, so what it shows is watched on the way; so late, even, that the
    // 3-second clip has played to its end before the first look: it is then started again.
    if (! video.isPlaying() && video.getCurrentTime() > video.getDuration() - 0.1)
        probe->playButton().onClick();

    bool sawPlaying = false;
    ASSERT_TRUE (waitFor ([&]
                          {
                              sawPlaying = sawPlaying || (video.isPlaying() && probe->playButton().getButtonText() == "Pausa");
                              return sawPlaying && video.getCurrentTime() > 0.3;
                          }));
    ASSERT_TRUE (waitFor ([&] { return probe->timeLabel().getText().endsWith (" / 0:03"); })) << probe->timeLabel().getText();

    // A loaded machine may deliver the click later than one pump.
    click (probe->playButton());
    ASSERT_TRUE (waitFor ([&] { return ! video.isPlaying(); }));
    const auto pausedAt = video.getCurrentTime();
    pumpMessages (300);
    EXPECT_NEAR (video.getCurrentTime(), pausedAt, 0.05);
    ASSERT_TRUE (waitFor ([&] { return probe->playButton().getButtonText() == "Reproducir"; }));

    // A click on the slider's track seeks at once; the picture of the new place is shown paused.
    probe->positionSlider().setValue (2.0, juce::sendNotificationSync);
    ASSERT_TRUE (waitFor ([&] { return std::abs (video.getCurrentTime() - 2.0) < 0.1; })) << video.getCurrentTime();

    probe->playButton().onClick();
    EXPECT_TRUE (video.isPlaying());
    ASSERT_TRUE (waitFor ([&] { return ! video.isPlaying(); }));
    EXPECT_NEAR (video.getCurrentTime(), 3.0, 0.1);

    // Play at the end starts again from the beginning. The time is read as the click returns: a
    // loaded machine can keep the message loop away for longer than the clip's first second.
    probe->playButton().onClick();
    EXPECT_TRUE (video.isPlaying());
    EXPECT_LT (video.getCurrentTime(), 1.0);
    EXPECT_TRUE (waitFor ([&] { return ! video.isPlaying(); })) << "the clip did not play to its end again";
}

TEST_F (PlaybackTest, AHeldPositionSliderSeeksOnlyWhenReleased)
{
    openPlayer();
    ASSERT_TRUE (waitUntilPlayable()) << shownText();
    auto& video = probe->video();
    auto& slider = probe->positionSlider();
    // Paused wherever the clip has got to. Not through the button: a loaded machine can let the
    // clip play to its end before the click, which then starts it again, and a seek after the end
    // plays on.
    video.pause();
    ASSERT_FALSE (video.isPlaying());

    // The mouse as the window system reports it: pressed on the slider at 2 s, dragged to 2.5 s.
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto pointAt = [&] (double seconds)
    {
        const juce::Point<int> onTrack (slider.getPositionOfValue (seconds), slider.getHeight() / 2);
        return window->getLocalPoint (&slider, onTrack).toFloat();
    };
    const auto mouse = [&] (double seconds, juce::ModifierKeys buttons)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pointAt (seconds), buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };

    // The real pointer leaves the window first: its crossing events would end the press. On a
    // loaded machine one can still come late and end it: such an attempt starts again.
    juce::Desktop::setMousePosition (window->getScreenBounds().getTopLeft() - juce::Point<int> (10, 10));
    double pausedAt = 0, heldAt = 0;

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        // Wherever the clip had got to before the pause, it waits half a second in.
        slider.setValue (0.5, juce::sendNotificationSync);
        ASSERT_TRUE (waitFor ([&] { return std::abs (video.getCurrentTime() - 0.5) < 0.1; })) << video.getCurrentTime();
        pumpMessages (200);
        pausedAt = video.getCurrentTime();

        mouse (2.0, juce::ModifierKeys::leftButtonModifier);
        mouse (2.5, juce::ModifierKeys::leftButtonModifier);
        heldAt = slider.getValue();
        pumpMessages (600); // timer ticks

        if (slider.isMouseButtonDown())
            break;
    }

    ASSERT_TRUE (slider.isMouseButtonDown());
    EXPECT_NEAR (video.getCurrentTime(), pausedAt, 0.05) << "seeked while the slider was held";
    EXPECT_EQ (slider.getValue(), heldAt) << "the timer moved the held slider";
    EXPECT_NEAR (heldAt, 2.5, 0.1);

    mouse (2.5, {});
    EXPECT_FALSE (slider.isMouseButtonDown());
    EXPECT_TRUE (waitFor ([&] { return std::abs (video.getCurrentTime() - heldAt) < 0.1; })) << video.getCurrentTime();
}

TEST_F (PlaybackTest, ARefusedRenewalShowsItsTextAndRetryRecovers)
{
    openPlayer();
    ASSERT_TRUE (waitUntilPlayable()) << shownText();

    // The grant now has less than 20 s left, and the backend refuses the next one.
    backend.script ("/club/plus/videos/" + plusVideos::clip + "/access",
                    TestReply().withStatus (403).withJson (makeObject ({ { "code", "plus_expired" } })));
    clockOffset += 110000;
    reachAccessCheck();
    EXPECT_TRUE (probe->validating());

    ASSERT_TRUE (waitFor ([&] { return probe->failed(); }));
    EXPECT_EQ (shownText(), subscriptionExpired);
    EXPECT_TRUE (probe->retryButton().isVisible());
    EXPECT_FALSE (probe->playButton().isEnabled());
    EXPECT_FALSE (probe->video().isVisible());
    ASSERT_TRUE (waitFor ([&] { return ! probe->validating(); }));

    // No check runs while the error is shown.
    reachAccessCheck();
    EXPECT_FALSE (probe->validating());

    backend.clear();
    clockOffset = 0;
    click (probe->retryButton());
    ASSERT_TRUE (waitFor ([&] { return ! probe->validating(); }));
    ASSERT_TRUE (waitUntilPlayable()) << shownText();
    EXPECT_FALSE (probe->retryButton().isVisible());
    ASSERT_TRUE (waitFor ([&] { return probe->video().getCurrentTime() > 0.3; }));
}

TEST_F (PlaybackTest, ARetryThatFailsReplacesTheErrorWithItsOwn)
{
    openPlayer();
    ASSERT_TRUE (waitUntilPlayable()) << shownText();

    backend.script ("/club/plus/videos/" + plusVideos::clip + "/access",
                    TestReply().withStatus (403).withJson (makeObject ({ { "code", "plus_inactive" } })));
    // The engine's error after the relay's: the first text stays.
    window->getPlayerContent()->showError (true, "Primer error");
    window->getPlayerContent()->showError (false, {});
    EXPECT_EQ (shownText(), "Primer error");

    probe->retryButton().onClick();
    EXPECT_FALSE (probe->retryButton().isEnabled());
    probe->retryButton().onClick(); // while the retry runs: nothing

    ASSERT_TRUE (waitFor ([&] { return ! probe->validating(); }));
    EXPECT_EQ (shownText(), juce::String::fromUTF8 ("Tu suscripción Club PLUS está cancelada."));
    EXPECT_TRUE (probe->retryButton().isEnabled());
}

TEST_F (PlaybackTest, FullScreenComesFromItsButtonAndEscapeLeavesIt)
{
    openPlayer();
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    EXPECT_TRUE (window->getWantsKeyboardFocus());

    EXPECT_FALSE (window->keyPressed (escape));

    click (probe->fullScreenButton());
    EXPECT_TRUE (window->isFullScreen());
    EXPECT_TRUE (window->keyPressed (escape));
    EXPECT_FALSE (window->isFullScreen());

    click (probe->fullScreenButton());
    click (probe->fullScreenButton());
    EXPECT_FALSE (window->isFullScreen());
}

TEST_F (PlaybackTest, ClosingThePlayerDuringPlaybackLeavesNoThreadOrSocketBehind)
{
    openPlayer();
    ASSERT_TRUE (waitUntilPlayable()) << shownText();
    const auto relayPort = portOf (probe->relay()->getUrl());
    EXPECT_GE (openSocketsOnPort (relayPort), 1); // the listener at least
    reachAccessCheck();

    probe.reset();
    window->closeButtonPressed();
    EXPECT_EQ (window->getPlayerContent(), nullptr);
    EXPECT_FALSE (window->isVisible());

    // The relay's threads and the access check each hold the source until they end.
    EXPECT_TRUE (waitFor ([&] { return sourceAlive.expired(); }));
    EXPECT_TRUE (waitFor ([&] { return openSocketsOnPort (relayPort) == 0; })) << openSocketsOnPort (relayPort);

    juce::StreamingSocket client;
    EXPECT_FALSE (client.connect ("127.0.0.1", relayPort, 1000));
}

TEST_F (PlaybackTest, OpeningAndClosingAgainAndAgainEndsEachPlayback)
{
    // Closed while loading, at the first picture and while playing: each time the engine, its
    // streaming threads, the relay and the workers let go of the source.
    for (int round = 0; round < 12; ++round)
    {
        openPlayer();

        if (round % 3 > 0)
        {
            ASSERT_TRUE (waitUntilPlayable()) << round << ": " << shownText();
        }

        if (round % 3 == 2)
        {
            ASSERT_TRUE (waitFor ([this, round] { return probe->video().getCurrentTime() > 0.1 * round; })) << round;
        }

        probe.reset();
        window->closeButtonPressed();
        window.reset();
        ASSERT_TRUE (waitFor ([this] { return sourceAlive.expired(); })) << round;
    }
}

} // namespace
} // namespace krd::test
