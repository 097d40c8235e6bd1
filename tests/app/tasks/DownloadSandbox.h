#pragma once

#include "tests/support/InstallationRoots.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TestBackend.h"

#include <memory>

namespace krd::test
{

/** Everything a download and install touches, in a temporary tree: the home folder (and with
    it the downloads folder), LOCALAPPDATA (the user VST3 folder), the backend the main
    component talks to (KRD_CENTER_API_URL), and optionally a stand-in "msiexec".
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

    // Puts an "msiexec" in front of PATH that ends with this exit code.
    void useStandInMsiexec (int exitCode);

    // Puts an "msiexec" in front of PATH that goes on running for 20 s; returns the file it
    // creates once it has started.
    juce::File useLingeringMsiexec();

    TestBackend backend;

private:
    void useMsiexecScript (const juce::String& script);

    InstallationRoots roots;
    juce::File root;
    ScopedVariable home;
    ScopedVariable apiUrl;
    std::unique_ptr<ScopedVariable> searchPath;
    int servedFiles = 0;

    JUCE_DECLARE_NON_COPYABLE (DownloadSandbox)
};

} // namespace krd::test
