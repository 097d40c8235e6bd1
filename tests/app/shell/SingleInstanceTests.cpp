#include "tests/support/ScopedVariable.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UiEvents.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace
{
// The application as a real process, stopped when the test ends. Its single-instance lock is
// the test's own (lockFolder), so that only the instances of one test meet, whatever else runs
// on the machine.
class AppProcess
{
public:
    AppProcess (const juce::File& lockFolder, const juce::StringArray& parameters = {})
    {
        juce::StringArray command { KRD_APP_PATH };
        command.addArray (parameters);
        started = krd::test::startChildProcess (process, krd::test::withOwnInstanceLock (lockFolder, command), 0);
    }

    ~AppProcess()
    {
        if (process.isRunning())
            process.kill();
    }

    bool isRunning() { return started && process.isRunning(); }

    // The exit code once it ended by itself within the time, or -1 while it still runs. The
    // test's message loop runs meanwhile, as a desktop program's does: on Windows a second start
    // tells every message window of the desktop (this program's too) and waits for each answer.
    int exitCodeWithin (int milliseconds)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (process.isRunning())
        {
            if (juce::Time::getMillisecondCounter() >= deadline)
                return -1;

            krd::test::pumpMessages();
        }

        return (int) process.getExitCode();
    }

private:
    juce::ChildProcess process;
    bool started = false;
};

class SingleInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display (run under scripts/with-test-session.sh)";

        first = std::make_unique<AppProcess> (lockFolder);
        ASSERT_EQ (first->exitCodeWithin (2000), -1) << "the first instance did not stay open";
    }

    void TearDown() override
    {
        first.reset();
        lockFolder.deleteRecursively();
    }

    // No backend: every request the window starts fails at once.
    const krd::test::ScopedVariable apiUrl { "KRD_CENTER_API_URL", "https://127.0.0.1:9/" };
    const juce::File lockFolder = krd::test::makeUniqueTemporaryFolder ("krd-instance-lock-");
    std::unique_ptr<AppProcess> first;
};

TEST_F (SingleInstance, SecondInteractiveStartExitsZeroAndLeavesTheFirstRunning)
{
    const juce::StringArray cases[] = { {}, { "/some/file.png" }, { "--other", "--render=x.png" } };

    for (const auto& parameters : cases)
    {
        AppProcess second { lockFolder, parameters };
        EXPECT_EQ (second.exitCodeWithin (15000), 0) << parameters.joinIntoString (" ");
        EXPECT_TRUE (first->isRunning());
    }
}

TEST_F (SingleInstance, RenderStartsRunBesideTheInteractiveInstance)
{
    const auto target = juce::File::createTempFile (".png");
    AppProcess render { lockFolder, juce::StringArray { "--render-settings=" + target.getFullPathName() } };
    EXPECT_EQ (render.exitCodeWithin (15000), 0);
    EXPECT_TRUE (first->isRunning());
}

TEST_F (SingleInstance, UnknownRenderSuffixOpensAnotherWindowDespiteTheRunningOne)
{
    AppProcess exempt { lockFolder, juce::StringArray { "--render" } };
    EXPECT_EQ (exempt.exitCodeWithin (2000), -1) << "an exempt start must not hand over to the running instance";
    EXPECT_TRUE (first->isRunning());
}
// Another run's instance (another checkout, another CI job on the machine) holds a lock of its
// own: this run's instances neither hand over to it nor keep it from starting.
TEST_F (SingleInstance, AnInstanceOfAnotherRunIsNotThisRunsInstance)
{
    if (! krd::test::instanceLockIsPerFolder())
        GTEST_SKIP() << "one lock per machine session here; the test programs' own comes from Wine's prefix";

    const auto otherLock = krd::test::makeUniqueTemporaryFolder ("krd-instance-lock-");

    {
        AppProcess otherRun { otherLock };
        EXPECT_EQ (otherRun.exitCodeWithin (2000), -1) << "the other run's first instance handed over to this run's";

        AppProcess second { lockFolder };
        EXPECT_EQ (second.exitCodeWithin (15000), 0);
        EXPECT_TRUE (first->isRunning());
        EXPECT_TRUE (otherRun.isRunning());
    }

    otherLock.deleteRecursively();
}
} // namespace
