#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace
{
// The application as a real process, stopped when the test ends.
class AppProcess
{
public:
    explicit AppProcess (const juce::StringArray& parameters = {})
    {
        juce::StringArray command { KRD_APP_PATH };
        command.addArray (parameters);
        started = process.start (command, 0);
    }

    ~AppProcess()
    {
        if (process.isRunning())
            process.kill();
    }

    bool isRunning() { return started && process.isRunning(); }

    // The exit code once it ended by itself within the time, or -1 while it still runs.
    int exitCodeWithin (int milliseconds)
    {
        return process.waitForProcessToFinish (milliseconds) ? (int) process.getExitCode() : -1;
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

        first = std::make_unique<AppProcess>();
        ASSERT_EQ (first->exitCodeWithin (2000), -1) << "the first instance did not stay open";
    }

    // No backend: every request the window starts fails at once.
    const krd::test::ScopedVariable apiUrl { "KRD_CENTER_API_URL", "https://127.0.0.1:9/" };
    std::unique_ptr<AppProcess> first;
};

TEST_F (SingleInstance, SecondInteractiveStartExitsZeroAndLeavesTheFirstRunning)
{
    const juce::StringArray cases[] = { {}, { "/some/file.png" }, { "--other", "--render=x.png" } };

    for (const auto& parameters : cases)
    {
        AppProcess second { parameters };
        EXPECT_EQ (second.exitCodeWithin (15000), 0) << parameters.joinIntoString (" ");
        EXPECT_TRUE (first->isRunning());
    }
}

TEST_F (SingleInstance, RenderStartsRunBesideTheInteractiveInstance)
{
    const auto target = juce::File::createTempFile (".png");
    AppProcess render { juce::StringArray { "--render-settings=" + target.getFullPathName() } };
    EXPECT_EQ (render.exitCodeWithin (15000), 0);
    EXPECT_TRUE (first->isRunning());
}

TEST_F (SingleInstance, UnknownRenderSuffixOpensAnotherWindowDespiteTheRunningOne)
{
    AppProcess exempt { juce::StringArray { "--render" } };
    EXPECT_EQ (exempt.exitCodeWithin (2000), -1) << "an exempt start must not hand over to the running instance";
    EXPECT_TRUE (first->isRunning());
}
} // namespace
