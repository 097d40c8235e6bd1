#include "platform/MediaEngine.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>

#include <atomic>

namespace krd::test
{
namespace
{

// Media Foundation's engine as Wine provides it: made with its child window through the declared
// class factory, attributes and callback, it takes a source and tells the callback how that went.
// (Wine 8 cannot yet open a file source for the engine, so the clip itself is not played here.)
TEST (WindowsMediaEngine, IsMadeThroughTheDeclaredInterfacesAndReportsToItsCallback)
{
    std::atomic<int> events { 0 };
    auto engine = createMediaEngine ([&] (MediaEngine::Event) { ++events; });

    ASSERT_NE (engine, nullptr);
    EXPECT_NE (engine->getNativeWindow(), nullptr);
    EXPECT_TRUE (engine->isPaused());
    EXPECT_FALSE (engine->isEnded());
    EXPECT_EQ (engine->getCurrentTime(), 0.0);

    // Written out: a URL made from the file would escape the drive's colon.
    const auto path = juce::File (KRD_SOURCE_DIR).getChildFile ("tests/backend/media/plus-clip.mp4").getFullPathName();
    ASSERT_TRUE (engine->setSource (juce::URL ("file:///" + path.replaceCharacter ('\\', '/'))));

    for (int round = 0; round < 500 && events == 0; ++round)
        pumpMessages (20);

    EXPECT_EQ (events.load(), 1);
    engine->placeWindow (nullptr, 0, 0, 0, 0, false);
}

} // namespace
} // namespace krd::test
