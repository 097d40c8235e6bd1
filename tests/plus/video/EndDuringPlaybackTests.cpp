#include "plus/video/NativeVideo.h"
#include "tests/support/RealWindows.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace krd::test
{
namespace
{

// The child run of this program ends itself this way while the clip plays: "exit", or
// "display" (the X server drops its connection, as a window manager's kill does).
constexpr const char* endingFlag = "KRD_TEST_END_DURING_PLAYBACK";

juce::String ending()
{
    return juce::SystemStats::getEnvironmentVariable (endingFlag, {});
}

constexpr int exitCodeOfExit = 3;
constexpr int exitCodeOfLostDisplay = 1; // Xlib's, after its I/O error handler
constexpr int threadSanitizerExitCode = 66;

// An exit that takes its time, as the framework's leak reports make it do: registered before
// the first engine, it runs after the destructors of everything made since, while the
// pipeline's threads still deliver pictures.
void lingerAtExit()
{
    juce::Thread::sleep (500);
}

// What the X server does to a client that a window manager kills: it drops the connection.
void dropDisplayConnectionOf (juce::Component& window)
{
    juce::DynamicLibrary x11 ("libX11.so.6");
    using OpenDisplay = void* (*) (const char*);
    using KillClient = int (*) (void*, unsigned long);
    using Sync = int (*) (void*, int);
    using CloseDisplay = int (*) (void*);
    auto* openDisplay = reinterpret_cast<OpenDisplay> (x11.getFunction ("XOpenDisplay"));
    auto* killClient = reinterpret_cast<KillClient> (x11.getFunction ("XKillClient"));
    auto* sync = reinterpret_cast<Sync> (x11.getFunction ("XSync"));
    auto* closeDisplay = reinterpret_cast<CloseDisplay> (x11.getFunction ("XCloseDisplay"));
    ASSERT_TRUE (openDisplay != nullptr && killClient != nullptr && sync != nullptr && closeDisplay != nullptr);

    auto* display = openDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    killClient (display, (unsigned long) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle());
    sync (display, 0);
    closeDisplay (display);
}

TEST (EndDuringPlayback, ChildPlaysUntilItIsEnded)
{
    if (ending().isEmpty())
        GTEST_SKIP() << "runs in the children started by EndDuringPlayback.EndsCleanly";

    std::atexit (lingerAtExit);

    plus::NativeVideo video;
    bool loaded = false;
    video.onReady = [&loaded] (bool ok) { loaded = ok; };
    video.setSize (320, 240);
    video.addToDesktop (0);
    video.setVisible (true);
    video.load (juce::URL (juce::File (KRD_SOURCE_DIR).getChildFile ("tests/backend/media/plus-clip.mp4")));

    for (int round = 0; round < 1500 && ! loaded; ++round)
        pumpMessages (20);
    ASSERT_TRUE (loaded);

    video.play();
    for (int round = 0; round < 1500 && video.getCurrentTime() < 0.5; ++round)
        pumpMessages (20);
    ASSERT_TRUE (video.isPlaying());

    if (ending() == "exit")
        std::exit (exitCodeOfExit);

    dropDisplayConnectionOf (video);
    for (int round = 0; round < 1500; ++round)
        pumpMessages (20);
    FAIL() << "still running without its display";
}

TEST (EndDuringPlayback, EndsCleanly)
{
    if (ending().isNotEmpty())
        GTEST_SKIP() << "this is a child";

    const std::pair<const char*, int> endings[] = { { "exit", exitCodeOfExit }, { "display", exitCodeOfLostDisplay } };
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

    for (const auto& [way, expectedCode] : endings)
    {
        juce::ChildProcess child;
        ASSERT_TRUE (child.start (juce::StringArray { "env", juce::String (endingFlag) + "=" + way, self.getFullPathName(),
                                                      "--gtest_filter=EndDuringPlayback.ChildPlaysUntilItIsEnded" }));
        const auto output = child.readAllProcessOutput();
        ASSERT_TRUE (child.waitForProcessToFinish (120000)) << way;
        const auto code = (int) child.getExitCode();

        // Any exit() races the framework's timer thread with the destructor of the framework's
        // static timer lock, which ThreadSanitizer reports with an exit code of its own. Only
        // reports that reach the program's code count.
        const auto threadReports = output.fromFirstOccurrenceOf ("WARNING: ThreadSanitizer", true, false)
                                         .replace ("krd::test::", "");
        const auto reachesTheProgram = threadReports.contains ("krd::");
        const auto onlyTheFrameworksRace = threadReports.isNotEmpty() && ! reachesTheProgram && code == threadSanitizerExitCode;

        // A signal gives 0 here, a sanitizer's report its own code.
        EXPECT_TRUE (code == expectedCode || onlyTheFrameworksRace) << way << " ended with " << code << "\n" << output;
        EXPECT_FALSE (reachesTheProgram) << way << "\n" << output;
        EXPECT_FALSE (output.contains ("AddressSanitizer") || output.contains ("LeakSanitizer") || output.contains ("runtime error"))
            << way << "\n" << output;
        EXPECT_TRUE (output.contains ("[ RUN      ] EndDuringPlayback.ChildPlaysUntilItIsEnded")) << way << "\n" << output;
        EXPECT_FALSE (output.contains ("[  FAILED  ]")) << way << "\n" << output;
    }
}

} // namespace
} // namespace krd::test
