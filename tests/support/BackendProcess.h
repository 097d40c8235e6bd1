#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace krd::test
{

/** The process of the HTTPS test backend (tests/backend/server.py) behind a TestBackend: how it is
    started, how its ready line comes back and how it ends with the test program differ by platform.
*/
class BackendProcess
{
public:
    BackendProcess();
    ~BackendProcess();

    /** Starts the server on the work folder and waits for its ready line; returns that line
        parsed (port, base_url, ca_file), or a void var when the server did not come up, and
        then startFailure() names the step that failed.
    */
    juce::var start (const juce::File& serverScript, const juce::File& workFolder, int timeoutMs);

    /** Which step of the last start failed, and how; empty after a start that succeeded. */
    juce::String startFailure() const;

    /** Ends the server and waits until it has gone. */
    void stop();

    bool isRunning() const;

    /** A file the server named by its own path, as this program reaches it. */
    juce::File fileNamed (const juce::String& serverPath) const;

    /** The path by which the server reaches a file of this program. */
    juce::String serverPathOf (const juce::File& file) const;

private:
    juce::var failedStart (const juce::String& step);

    struct Pimpl;
    juce::String failure;
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE (BackendProcess)
};

} // namespace krd::test
