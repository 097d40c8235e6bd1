#include "tests/support/BackendProcess.h"

#include "tests/support/HostTool.h"
#include "tests/support/UniqueTemporaryFolder.h"
#include "tests/support/windows/HostStart.h"

// winsock2.h first: windows.h would otherwise bring the old winsock.h.
#include <winsock2.h>
#include <windows.h>

namespace krd::test
{

namespace
{
    // Wine's own call from the host's paths to its drive letters.
    using DosPathConversion = wchar_t* (CDECL*) (const char*);

    juce::File windowsFileOf (const juce::String& unixPath)
    {
        auto convert = reinterpret_cast<DosPathConversion> (
            reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (L"kernel32.dll"), "wine_get_dos_file_name")));

        if (convert == nullptr || unixPath.isEmpty())
            return {};

        auto* path = convert (unixPath.toRawUTF8());

        if (path == nullptr)
            return {};

        juce::File result { juce::String (path) };
        HeapFree (GetProcessHeap(), 0, path);
        return result;
    }


    // Wine's chain engine reads the root store once per process: every backend of a test
    // program shares one test CA, which is trusted from the first start on.
    juce::File sharedCaFolder()
    {
        struct Folder
        {
            juce::File folder = makeUniqueTemporaryFolder ("krd-ca-");
            ~Folder() { folder.deleteRecursively(); }
        };

        static Folder shared;
        return shared.folder;
    }
}

/** Under Wine the server is a host program started through Wine's "start /unix". It is no child
    of ours, so it writes its ready line into a file, and it ends when the connection this side
    holds to its lifeline port, opened with the ready line's token, closes: when stop() closes it,
    or when this process ends.
*/
struct BackendProcess::Pimpl
{
    juce::StreamingSocket lifeline;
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
    auto caFolder = sharedCaFolder();

    if (workFolder == juce::File() || caFolder == juce::File())
        return failedStart ("no temporary folder (work folder \"" + workFolder.getFullPathName() + "\", CA folder \""
                            + caFolder.getFullPathName() + "\")");

    auto readyFile = workFolder.getChildFile ("ready.json");
    auto script = hostPathOf (serverScript), folder = hostPathOf (workFolder), ready = hostPathOf (readyFile);
    auto hostCaFolder = hostPathOf (caFolder);

    if (script.isEmpty() || folder.isEmpty() || ready.isEmpty() || hostCaFolder.isEmpty())
        return failedStart ("no host path for the script, the work folder, the ready file or the CA folder");

    auto started = startOnHost ({ KRD_HOST_PYTHON, "-S", script, "--workdir", folder, "--ready-file", ready,
                                  "--ca-folder", hostCaFolder, "--lifeline" });

    if (started.failed())
        return failedStart (started.getErrorMessage());

    // The server writes the file in one step (a rename) once it listens.
    auto waitStart = juce::Time::getMillisecondCounter();
    auto deadline = waitStart + (juce::uint32) timeoutMs;

    while (! readyFile.existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (20);

    if (! readyFile.existsAsFile())
        return failedStart ("no ready file after " + juce::String (juce::Time::getMillisecondCounter() - waitStart) + " ms: "
                            + readyFile.getFullPathName());

    auto text = readyFile.loadFileAsString();
    auto line = juce::JSON::parse (text);
    int lifelinePort = line["lifeline_port"];
    auto token = line["lifeline_token"].toString();

    if (! line.isObject() || lifelinePort <= 0 || token.isEmpty())
        return failedStart ("no lifeline port or token in the ready file: " + text);

    if (! pimpl->lifeline.connect ("127.0.0.1", lifelinePort, timeoutMs))
        return failedStart ("could not connect to the lifeline port " + juce::String (lifelinePort));

    // The token tells our connection from a stranger's that came to the port first.
    if (pimpl->lifeline.write (token.toRawUTF8(), (int) token.getNumBytesAsUTF8()) != (int) token.getNumBytesAsUTF8())
    {
        pimpl->lifeline.close();
        return failedStart ("could not send the token on the lifeline port " + juce::String (lifelinePort));
    }

    return line;
}

void BackendProcess::stop()
{
    if (! pimpl->lifeline.isConnected())
        return;

    // The server ends when our side of the lifeline is shut; its side closes when it has gone.
    ::shutdown ((SOCKET) pimpl->lifeline.getRawSocketHandle(), SD_SEND);
    char unused;

    while (pimpl->lifeline.waitUntilReady (true, 10000) == 1 && pimpl->lifeline.read (&unused, 1, false) > 0)
    {
    }

    pimpl->lifeline.close();
}

bool BackendProcess::isRunning() const
{
    return pimpl->lifeline.isConnected();
}

juce::File BackendProcess::fileNamed (const juce::String& serverPath) const
{
    return windowsFileOf (serverPath);
}

juce::String BackendProcess::serverPathOf (const juce::File& file) const
{
    return hostPathOf (file);
}

} // namespace krd::test
