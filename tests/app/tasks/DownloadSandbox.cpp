/*
 * Gives each test a temporary folder tree and a local backend, and points environment variables at
 * them so that the code under test works there. Packages are written into the tree and then served
 * under numbered paths. For installer tests a shell script named "msiexec" is placed at the front
 * of PATH.
 */
#include "tests/app/tasks/DownloadSandbox.h"

#include "services/download/DownloadsFolder.h"

namespace krd::test
{

namespace
{
juce::File makeRoot()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("krd-download-task-" + juce::Uuid().toDashedString());
    folder.createDirectory();
    return folder;
}
} // namespace

// Members are built in the order the class declares them, so the backend is running its
// constructor's result before baseUrl() is read, and the root folder exists before HOME is set to
// a path inside it. Moving a declaration can break this.
DownloadSandbox::DownloadSandbox()
    : root (makeRoot()),
      home ("HOME", root.getChildFile ("home").getFullPathName()),
      apiUrl ("KRD_CENTER_API_URL", backend.baseUrl())
{
    roots.point ("LOCALAPPDATA", "LocalAppData");
}

DownloadSandbox::~DownloadSandbox()
{
    root.deleteRecursively();
}

juce::File DownloadSandbox::vst3Folder() const
{
    return roots.folder ("LocalAppData/Programs/Common/VST3");
}

juce::File DownloadSandbox::downloads() const
{
    return getDownloadsFolder();
}

juce::File DownloadSandbox::packageFile (const juce::String& name) const
{
    // A new folder for each call lets several packages share a name such as "package.zip" without
    // overwriting one another.
    auto folder = root.getChildFile ("served").getChildFile (juce::Uuid().toString());
    folder.createDirectory();
    return folder.getChildFile (name);
}

juce::String DownloadSandbox::serve (const juce::File& package)
{
    // The counter goes up before use, so the first path is "/files/package-1". Registered at the
    // root, it stays apart from the API paths.
    const auto path = "/files/package-" + juce::String (++servedFiles);
    backend.scriptAtRoot (path, TestReply().withFile (package));
    return backend.url (path);
}

void DownloadSandbox::useStandInMsiexec (int exitCode)
{
    useMsiexecScript ("exit " + juce::String (exitCode));
}

juce::File DownloadSandbox::useLingeringMsiexec()
{
    const auto started = root.getChildFile ("msiexec-started");
    useMsiexecScript ("touch '" + started.getFullPathName() + "'\nsleep 20");
    return started;
}

void DownloadSandbox::useMsiexecScript (const juce::String& script)
{
    const auto folder = root.getChildFile ("bin");
    folder.createDirectory();
    const auto program = folder.getChildFile ("msiexec");
    // The line ending is fixed to "\n" because a carriage return after "/bin/sh" would be read as
    // part of the interpreter's name and the script would not start.
    program.replaceWithText ("#!/bin/sh\n" + script + "\n", false, false, "\n");
    program.setExecutePermission (true);

    const auto earlierPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    // The earlier PATH stays behind the new folder, since the lingering script still has to find
    // "touch" and "sleep".
    searchPath = std::make_unique<ScopedVariable> ("PATH", folder.getFullPathName() + ":" + earlierPath);
}

} // namespace krd::test
