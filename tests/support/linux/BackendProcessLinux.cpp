#include "tests/support/BackendProcess.h"

#include <cerrno>
#include <cstring>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace krd::test
{

namespace
{
    // The server's first line on its standard output, or an empty text when none came in time.
    juce::String readReadyLine (int pipeHandle, int timeoutMs)
    {
        juce::MemoryOutputStream line;
        auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            auto now = juce::Time::getMillisecondCounter();
            pollfd waitFor { pipeHandle, POLLIN, 0 };

            if (now >= deadline || poll (&waitFor, 1, (int) (deadline - now)) <= 0)
                return {};

            char c = 0;

            if (::read (pipeHandle, &c, 1) != 1)
                return {};

            if (c == '\n')
                return line.toString();

            line.writeByte (c);
        }
    }
}

// The server is our child: it ends with this process (it watches its parent) or when killed.
struct BackendProcess::Pimpl
{
    pid_t serverPid = 0;
};

BackendProcess::BackendProcess()
    : pimpl (std::make_unique<Pimpl>())
{
}

BackendProcess::~BackendProcess()
{
    stop();
}

juce::var BackendProcess::start (const juce::File& serverScript, const juce::File& workFolder, int timeoutMs)
{
    failure.clear();

    if (workFolder == juce::File())
        return failedStart ("no temporary work folder");

    int pipeHandles[2];

    if (pipe (pipeHandles) != 0)
        return failedStart ("no pipe for the ready line: " + juce::String (std::strerror (errno)));

    // The server must not inherit the test's own sockets: it would keep them open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeHandles[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);

    juce::String script (serverScript.getFullPathName()), folder (workFolder.getFullPathName());
    // -S: the standard library is all the server needs, and skipping site-packages starts it faster.
    char* arguments[] = { const_cast<char*> ("python3"),
                          const_cast<char*> ("-S"),
                          const_cast<char*> (script.toRawUTF8()),
                          const_cast<char*> ("--workdir"),
                          const_cast<char*> (folder.toRawUTF8()),
                          nullptr };

    auto spawned = posix_spawnp (&pimpl->serverPid, "python3", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);
    close (pipeHandles[1]);

    if (spawned != 0)
    {
        pimpl->serverPid = 0;
        close (pipeHandles[0]);
        return failedStart ("python3 did not start: " + juce::String (std::strerror (spawned)));
    }

    auto line = readReadyLine (pipeHandles[0], timeoutMs);
    close (pipeHandles[0]);

    if (line.isEmpty())
        return failedStart ("no ready line from the server within " + juce::String (timeoutMs) + " ms");

    auto parsed = juce::JSON::parse (line);
    return parsed.isObject() ? parsed : failedStart ("an unreadable ready line: " + line);
}

void BackendProcess::stop()
{
    if (pimpl->serverPid == 0)
        return;

    ::kill (pimpl->serverPid, SIGKILL);

    while (waitpid (pimpl->serverPid, nullptr, 0) < 0 && errno == EINTR)
    {
    }

    pimpl->serverPid = 0;
}

bool BackendProcess::isRunning() const
{
    return pimpl->serverPid != 0;
}

juce::File BackendProcess::fileNamed (const juce::String& serverPath) const
{
    return juce::File (serverPath);
}

juce::String BackendProcess::serverPathOf (const juce::File& file) const
{
    return file.getFullPathName();
}

} // namespace krd::test
