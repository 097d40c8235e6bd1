#include "platform/ProcessLauncher.h"

#include <cerrno>
#include <csignal>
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

    class SpawnActions
    {
    public:
        explicit SpawnActions (const juce::File& workingFolder)
        {
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_addchdir_np (&actions, workingFolder.getFullPathName().toRawUTF8());
            // The installer must not inherit our sockets and files.
            posix_spawn_file_actions_addclosefrom_np (&actions, 3);
        }

        ~SpawnActions() { posix_spawn_file_actions_destroy (&actions); }

        const posix_spawn_file_actions_t* get() const noexcept { return &actions; }

    private:
        posix_spawn_file_actions_t actions;

        JUCE_DECLARE_NON_COPYABLE (SpawnActions)
    };

    // Signal dispositions and masks survive exec: the installer starts with the defaults
    // rather than with ours (SIGPIPE ignored, signals blocked by our threads).
    class SpawnAttributes
    {
    public:
        SpawnAttributes()
        {
            posix_spawnattr_init (&attributes);
            sigset_t none, defaults;
            sigemptyset (&none);
            sigfillset (&defaults);
            posix_spawnattr_setsigmask (&attributes, &none);
            posix_spawnattr_setsigdefault (&attributes, &defaults);
            posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        }

        ~SpawnAttributes() { posix_spawnattr_destroy (&attributes); }

        const posix_spawnattr_t* get() const noexcept { return &attributes; }

    private:
        posix_spawnattr_t attributes;

        JUCE_DECLARE_NON_COPYABLE (SpawnAttributes)
    };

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

    SpawnActions actions (launch.workingFolder);
    SpawnAttributes attributes;
    pid_t child = 0;
    auto error = posix_spawn (&child, values.front().c_str(), actions.get(), attributes.get(), argv.data(), environ);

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
