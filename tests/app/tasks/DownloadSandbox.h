#pragma once

#include "tests/support/InstallationRoots.h"
#include "tests/support/ScopedUserHome.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/StandInInstaller.h"
#include "tests/support/TestBackend.h"

namespace krd::test
{

/** Everything a download and install touches, in a temporary tree: the user's home (and with
    it the downloads folder), LOCALAPPDATA (the user VST3 folder), the backend the main
    component talks to (KRD_CENTER_API_URL), and a stand-in installer.
*/
class DownloadSandbox
{
public:
    DownloadSandbox();
    ~DownloadSandbox();

    juce::File vst3Folder() const;
    juce::File downloads() const;

    // A file in a folder of its own, outside the downloads folder, for the backend to serve.
    juce::File packageFile (const juce::String& name) const;

    // Makes the backend serve the file; returns its URL.
    juce::String serve (const juce::File& package);

    // The file name of a package that the stand-in installer runs.
    static juce::String installerName (const juce::String& name);

    // Makes the backend serve a package that the stand-in installer runs; returns its URL.
    juce::String serveInstaller();

    // The stand-in installer ends with this exit code.
    void useStandInInstaller (int exitCode);

    // The stand-in installer goes on running for 20 s; returns the file it creates once it has
    // started.
    juce::File useLingeringInstaller();

    TestBackend backend;

private:
    InstallationRoots roots;
    juce::File root;
    ScopedUserHome home;
    ScopedVariable apiUrl;
    StandInInstaller installer;
    int servedFiles = 0;

    JUCE_DECLARE_NON_COPYABLE (DownloadSandbox)
};

} // namespace krd::test
