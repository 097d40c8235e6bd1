#pragma once

#include <juce_core/juce_core.h>

namespace krd::test
{

/** A TCP port on 127.0.0.1 that takes connections and never answers: the kernel completes the
    TCP handshake from the listen backlog, so clients hang in their TLS handshake.
*/
class SilentListener
{
public:
    SilentListener();

    int port() const;

    /** "https://127.0.0.1:PORT" + path */
    juce::String url (const juce::String& path = "/") const;

private:
    juce::StreamingSocket socket;
};

/** A port on 127.0.0.1 that nobody listens on, so that connecting is refused. */
int closedPort();

} // namespace krd::test
