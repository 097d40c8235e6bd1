#include "tests/app/tasks/DownloadSandbox.h"

#include "services/download/DownloadsFolder.h"

#include <gtest/gtest.h>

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

DownloadSandbox::DownloadSandbox()
    : root (makeRoot()),
      home (root.getChildFile ("home")),
      apiUrl ("KRD_CENTER_API_URL", backend.baseUrl()),
      installer (root.getChildFile ("installer"))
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

juce::String DownloadSandbox::installerName (const juce::String& name)
{
    return name + StandInInstaller::packageExtension();
}

juce::String DownloadSandbox::serveInstaller()
{
    const auto package = packageFile (installerName ("setup"));
    EXPECT_TRUE (StandInInstaller::writePackage (package));
    return serve (package);
}

void DownloadSandbox::useStandInInstaller (int exitCode)
{
    installer.endWith (exitCode);
}

juce::File DownloadSandbox::useLingeringInstaller()
{
    return installer.linger();
}

} // namespace krd::test
