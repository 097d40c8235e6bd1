#include "plus/video/NativeVideo.h"
#include "tests/support/RenderFolder.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace krd::test
{
namespace
{

using plus::NativeVideo;

// Starts from the source directory set at build time, so the tests do not depend on the working
// directory.
juce::URL fileUrl (const juce::String& pathFromSource)
{
    return juce::URL (juce::File (KRD_SOURCE_DIR).getChildFile (pathFromSource));
}

// A video surface that counts what its engine reports.
class NativeVideoTest : public ::testing::Test
{
protected:
    NativeVideoTest()
    {
        // The pixel positions in the painting test are worked out for this size.
        video.setSize (1000, 544);
        // One callback feeds two counters: true means a source was loaded, false that it was
        // refused.
        video.onReady = [this] (bool loaded) { (loaded ? readyEvents : refusals) += 1; };
        video.onError = [this] { errorEvents += 1; };
    }

    // Pumps messages until the condition holds, for at most 1500 rounds. It is checked before each
    // round, so one that already holds returns without pumping.
    template <typename Condition>
    static bool waitFor (Condition condition)
    {
        for (int round = 0; round < 1500 && ! condition(); ++round)
            pumpMessages (20);

        // Asks once more, so a condition that came true in the last round still counts.
        return condition();
    }

    NativeVideo video;
    int readyEvents = 0, refusals = 0, errorEvents = 0;
    const juce::URL clip = fileUrl ("tests/backend/media/plus-clip.mp4");
};

// Used before any load and again after a stop, as both must behave alike. The commands in the
// middle must have no effect: after play() and seek (1.0) the surface still reports not playing
// and time 0.
void expectNoEngine (NativeVideo& video)
{
    EXPECT_EQ (video.getDuration(), 0.0);
    EXPECT_EQ (video.getCurrentTime(), 0.0);
    EXPECT_FALSE (video.isPlaying());

    video.play();
    video.seek (1.0);
    video.setVolume (0.5);
    video.pause();
    EXPECT_FALSE (video.isPlaying());
    EXPECT_EQ (video.getCurrentTime(), 0.0);
}

TEST_F (NativeVideoTest, WithoutAnEngineReportsNothingAndDoesNothing)
{
    expectNoEngine (video);

    video.load (clip);
    // Without this wait the stop could come before the engine was ready, and the second check
    // would show less.
    ASSERT_TRUE (waitFor ([this] { return readyEvents > 0; }));
    video.stop();
    expectNoEngine (video);
}

TEST_F (NativeVideoTest, ARefusedSourceIsReportedBeforeLoadReturns)
{
    video.load (juce::URL ("not a media address"));
    // No messages are pumped between the load and this line, so the refusal must have been
    // reported during the call itself.
    EXPECT_EQ (refusals, 1);
    EXPECT_EQ (readyEvents, 0);
}

TEST_F (NativeVideoTest, OnlyTheLatestEngineReachesTheCallbacks)
{
    // Two loads in a row: the first engine's events are dropped.
    video.load (clip);
    video.load (clip);
    ASSERT_TRUE (waitFor ([this] { return readyEvents > 0; }));
    pumpMessages (500);
    EXPECT_EQ (readyEvents, 1);

    // The first engine's metadata is posted while the message thread is busy, so that it arrives
    // after the second load: the generation it carries is no longer the surface's.
    video.load (clip);
    for (int round = 0; round < 1000 && ! (video.getDuration() > 0.0); ++round)
        juce::Thread::sleep (10);
    juce::Thread::sleep (300);
    video.load (clip);
    ASSERT_TRUE (waitFor ([this] { return readyEvents > 1; }));
    pumpMessages (500);
    EXPECT_EQ (readyEvents, 2);

    // A load ended at once by a stop: its events find a newer generation.
    video.load (clip);
    video.stop();
    pumpMessages (500);
    EXPECT_EQ (readyEvents, 2);
    EXPECT_EQ (errorEvents, 0);
}

TEST_F (NativeVideoTest, EventsOfADestroyedSurfaceArriveNowhere)
{
    auto surface = std::make_unique<NativeVideo>();
    bool called = false;
    surface->onReady = [&called] (bool) { called = true; };
    surface->load (clip);
    // Destroyed before any message is pumped, so whatever the load has queued is delivered only
    // after the surface has gone.
    surface.reset();
    pumpMessages (500);
    EXPECT_FALSE (called);
}

TEST_F (NativeVideoTest, AFileThatIsNoVideoIsAMediaError)
{
    // A still picture decodes, but it is no video either.
    for (const auto* path : { "tests/backend/server.py", "tests/backend/media/plus-thumbnail-1.jpg" })
    {
        errorEvents = readyEvents = 0;
        video.load (fileUrl (path));
        ASSERT_TRUE (waitFor ([this] { return errorEvents > 0 || readyEvents > 0; })) << path;
        pumpMessages (200);
        EXPECT_EQ (errorEvents, 1) << path;
        EXPECT_EQ (readyEvents, 0) << path;
    }
}

TEST_F (NativeVideoTest, SeeksBeyondEitherEndStopThere)
{
    video.load (clip);
    ASSERT_TRUE (waitFor ([this] { return readyEvents > 0; }));

    // Paused: the position moves only by seeking.
    const std::pair<double, double> seeks[] = { { 1.5, 1.5 }, { 1.0e12, 3.0 }, { -1.0e12, 0.0 }, { 1.5, 1.5 } };
    for (const auto& [target, reached] : seeks)
    {
        video.seek (target);
        EXPECT_TRUE (waitFor ([&] { return std::abs (video.getCurrentTime() - reached) < 0.15; }))
            << target << " reached " << video.getCurrentTime();
    }

    EXPECT_EQ (errorEvents, 0);
}

TEST_F (NativeVideoTest, PaintsTheDecodedPictureLetterboxedOnBlack)
{
    video.load (clip);
    ASSERT_TRUE (waitFor ([this] { return readyEvents > 0; }));
    EXPECT_NEAR (video.getDuration(), 3.0, 0.1);
    video.play();
    // Playback has to be under way so that there is a decoded picture to paint.
    ASSERT_TRUE (waitFor ([this] { return video.getCurrentTime() > 0.5; }));

    // 320 x 240 in 1000 x 544: drawn from x 137 to 862, full height.
    const auto render = video.createComponentSnapshot (video.getLocalBounds());
    saveRenderWhenAsked (render, "native-video");
    // The height sets the scale: 544 / 240 is about 2.27, which makes the picture 725 wide and
    // leaves bars of about 137 on each side. The points at x 60 and 940 lie in the bars, those at
    // 300 and 700 in the picture.
    EXPECT_EQ (render.getPixelAt (60, 272), juce::Colours::black);
    EXPECT_EQ (render.getPixelAt (940, 272), juce::Colours::black);
    EXPECT_NE (render.getPixelAt (300, 100), juce::Colours::black);
    EXPECT_NE (render.getPixelAt (700, 100), juce::Colours::black);
}

} // namespace
} // namespace krd::test
