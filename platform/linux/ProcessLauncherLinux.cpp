#include "platform/ProcessLauncher.h"
#include "platform/linux/ChildSpawnSettings.h"

#include <cerrno>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace krd
{

namespace
{
    constexpr int pollIntervalMs = 100;

    using Status = ProcessWaitResult::Status;

    // The program gets its own argv array: nothing goes through a shell.
    std::vector<std::string> makeArgumentVector (const ProcessLaunch& launch)
    {
        std::vector<std::string> values { launch.program.getFullPathName().toStdString() };

        for (auto& argument : launch.arguments)
            values.push_back ((argument.prefix + argument.path).toStdString());

        return values;
    }

    ProcessWaitResult resultForStatus (int status)
    {
        if (WIFEXITED (status))
            return ProcessWaitResult { Status::exited, 0, WEXITSTATUS (status) };

        // Killed by a signal: reported like a shell does, 128 + the signal number.
        if (WIFSIGNALED (status))
            return ProcessWaitResult { Status::exited, 0, 128 + WTERMSIG (status) };

        return ProcessWaitResult { Status::exitCodeUnreadable };
    }

    // A program we stop waiting for keeps running; this collects its exit status once it ends,
    // so that it does not stay behind as a zombie.
    void reapWhenItEnds (pid_t child)
    {
        std::thread ([child]
                     {
                         int status = 0;
                         while (waitpid (child, &status, 0) < 0 && errno == EINTR) {}
                     }).detach();
    }

    ProcessWaitResult waitForExit (pid_t child, const std::function<bool()>& cancel, double waitLimitMs)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();

        for (;;)
        {
            int status = 0;
            auto waited = waitpid (child, &status, WNOHANG);

            if (waited == child)
                return resultForStatus (status);

            if (waited < 0 && errno != EINTR)
                return ProcessWaitResult { Status::waitFailed };

            if ((cancel && cancel()) || juce::Time::getMillisecondCounterHiRes() - start > waitLimitMs)
            {
                reapWhenItEnds (child);
                return ProcessWaitResult { Status::stillRunning };
            }

            juce::Thread::sleep (pollIntervalMs);
        }
    }
}

// Elevation has no silent counterpart here: the program runs with our own rights.
ProcessWaitResult launchAndWait (const ProcessLaunch& launch,
                                 const std::function<bool()>& cancel,
                                 double waitLimitMs)
{
    auto values = makeArgumentVector (launch);
    std::vector<char*> argv;

    for (auto& value : values)
        argv.push_back (value.data());

    argv.push_back (nullptr);

    ChildSpawnSettings settings (launch.workingFolder);
    pid_t child = 0;
    auto error = posix_spawn (&child, values.front().c_str(), settings.getActions(), settings.getAttributes(), argv.data(), environ);

    if (error != 0)
        return ProcessWaitResult { Status::startFailed, error };

    return waitForExit (child, cancel, waitLimitMs);
}

juce::File getMsiexecProgram()
{
    auto searchPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});

    for (auto& folder : juce::StringArray::fromTokens (searchPath, ":", {}))
    {
        if (! juce::File::isAbsolutePath (folder))
            continue;

        auto candidate = juce::File (folder).getChildFile ("msiexec");

        if (candidate.existsAsFile())
            return candidate;
    }

    return {};
}

} // namespace krd
