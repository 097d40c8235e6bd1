/*
 * Provides ports for connection failures: one that listens without ever accepting, and one already
 * released.
 */
#include "tests/support/SilentListener.h"

namespace krd::test
{

SilentListener::SilentListener()
{
    socket.createListener (0, "127.0.0.1");
}

int SilentListener::port() const
{
    return socket.getBoundPort();
}

juce::String SilentListener::url (const juce::String& path) const
{
    return "https://127.0.0.1:" + juce::String (port()) + path;
}

int closedPort()
{
    juce::StreamingSocket socket;
    // Port 0 lets the system pick a free number, which is read before close() gives it up.
    socket.createListener (0, "127.0.0.1");
    auto port = socket.getBoundPort();
    socket.close();
    return port;
}

} // namespace krd::test
