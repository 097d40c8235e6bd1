#include "tests/support/TestBackend.h"

#include "tests/support/UniqueTemporaryFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace krd::test
{

namespace
{
    constexpr int startTimeoutMs = 20000;

    juce::File serverScript()
    {
        return juce::File (KRD_SOURCE_DIR).getChildFile ("tests/backend/server.py");
    }

}

const char* const TestBackend::apiBasePath = "/wp-json/krd-center/v1";

TestBackend::TestBackend()
    : workFolder (makeUniqueTemporaryFolder ("krd-backend-")),
      certFileVariable ("SSL_CERT_FILE")
{
    if (! start())
        stop();
}

TestBackend::~TestBackend()
{
    stop();
    workFolder.deleteRecursively();
}

bool TestBackend::start()
{
    writeRules();

    int pipeHandles[2];

    if (pipe (pipeHandles) != 0)
        return false;

    // The server must not inherit the test's own sockets: it would keep them open.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeHandles[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);

    juce::String script (serverScript().getFullPathName()), folder (workFolder.getFullPathName());
    // -S: the standard library is all the server needs, and skipping site-packages starts it faster.
    char* arguments[] = { const_cast<char*> ("python3"),
                          const_cast<char*> ("-S"),
                          const_cast<char*> (script.toRawUTF8()),
                          const_cast<char*> ("--workdir"),
                          const_cast<char*> (folder.toRawUTF8()),
                          nullptr };

    auto spawned = posix_spawnp (&serverPid, "python3", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);
    close (pipeHandles[1]);

    if (spawned != 0)
        serverPid = 0;

    auto ready = serverPid != 0 && readReadyLine (pipeHandles[0]);
    close (pipeHandles[0]);

    if (ready)
        trust();

    return ready;
}

bool TestBackend::readReadyLine (int pipeHandle)
{
    juce::MemoryOutputStream line;
    auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) startTimeoutMs;

    for (;;)
    {
        auto now = juce::Time::getMillisecondCounter();
        pollfd waitFor { pipeHandle, POLLIN, 0 };

        if (now >= deadline || poll (&waitFor, 1, (int) (deadline - now)) <= 0)
            return false;

        char c = 0;

        if (::read (pipeHandle, &c, 1) != 1)
            return false;

        if (c == '\n')
            break;

        line.writeByte (c);
    }

    auto ready = juce::JSON::parse (line.toString());
    serverPort = ready["port"];
    misnamedPort = ready["misnamed_port"];
    caPath = juce::File (ready["ca_file"].toString());
    return serverPort > 0 && caPath.existsAsFile();
}

void TestBackend::stop()
{
    if (serverPid == 0)
        return;

    ::kill (serverPid, SIGKILL);

    while (waitpid (serverPid, nullptr, 0) < 0 && errno == EINTR)
    {
    }

    serverPid = 0;
}

bool TestBackend::isRunning() const
{
    return serverPid != 0;
}

juce::String TestBackend::baseUrl() const
{
    return url (apiBasePath);
}

juce::String TestBackend::url (const juce::String& pathFromRoot) const
{
    return "https://127.0.0.1:" + juce::String (serverPort) + pathFromRoot;
}

juce::String TestBackend::misnamedUrl (const juce::String& pathFromRoot) const
{
    return "https://127.0.0.1:" + juce::String (misnamedPort) + pathFromRoot;
}

int TestBackend::port() const
{
    return serverPort;
}

juce::File TestBackend::updateChannelFolder() const
{
    return workFolder.getChildFile ("update-channel");
}

juce::File TestBackend::caFile() const
{
    return caPath;
}

void TestBackend::trust() const
{
    certFileVariable.set (caPath.getFullPathName());
}

void TestBackend::script (const juce::String& apiPath, const TestReply& reply)
{
    scriptAtRoot (apiBasePath + apiPath, reply);
}

void TestBackend::scriptAtRoot (const juce::String& pathFromRoot, const TestReply& reply)
{
    rules.add (reply.toRule (pathFromRoot, nextRuleId++));
    writeRules();
}

void TestBackend::writeRules() const
{
    // Replaced in one step: the server reads the file at every request.
    workFolder.getChildFile ("rules.json").replaceWithText (juce::JSON::toString (juce::var (rules), true));
}

std::vector<RecordedRequest> TestBackend::requests() const
{
    std::vector<RecordedRequest> recorded;
    juce::StringArray lines;
    workFolder.getChildFile ("requests.jsonl").readLines (lines);

    for (auto& line : lines)
    {
        auto entry = juce::JSON::parse (line);

        if (entry.getDynamicObject() == nullptr)
            continue;

        RecordedRequest request { entry["method"], entry["path"], entry["query"], {}, entry["body"],
                                  entry["connection"], entry["tls_resumed"] };

        if (auto* headers = entry["headers"].getArray())
            for (auto& header : *headers)
                request.headers.emplace_back (header[0].toString(), header[1].toString());

        recorded.push_back (std::move (request));
    }

    return recorded;
}

void TestBackend::clear()
{
    rules.clear();
    writeRules();
    workFolder.getChildFile ("requests.jsonl").deleteFile();
}

} // namespace krd::test
