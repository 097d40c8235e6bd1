#include "platform/SocketControl.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace krd::test
{
namespace
{

/** Both ends of a loopback TCP connection. */
struct ConnectedPair
{
    ConnectedPair()
    {
        listener.createListener (0, "127.0.0.1");
        client.connect ("127.0.0.1", listener.getBoundPort(), 5000);
        server.reset (listener.waitForNextConnection());
    }

    juce::StreamingSocket listener, client;
    std::unique_ptr<juce::StreamingSocket> server;
};

// Keeps sending until the connection refuses `failures` sends in a row; false if it never does.
bool sendUntilRefused (juce::StreamingSocket& socket, int failures)
{
    const std::vector<char> block (65536, 'x');
    auto refused = 0;

    for (int attempt = 0; attempt < 10000 && refused < failures; ++attempt)
    {
        if (sendOnSocket (socket, block.data(), (int) block.size()) < 0)
            ++refused;
        else
            juce::Thread::sleep (1);
    }

    return refused == failures;
}

} // namespace

TEST (SocketControl, SendsAfterThePeerLeftFailWithoutASignal)
{
    DefaultBrokenPipeAction brokenPipeAction;
    ConnectedPair pair;
    ASSERT_NE (pair.server, nullptr);

    pair.client.close();

    // The first send after the peer's reset reports it; the later ones meet a broken pipe.
    EXPECT_TRUE (sendUntilRefused (*pair.server, 3));
}

TEST (SocketControl, ShutDownEndsTheConnectionButKeepsTheHandle)
{
    DefaultBrokenPipeAction brokenPipeAction;
    ConnectedPair pair;
    ASSERT_NE (pair.server, nullptr);

    shutDownSocket (*pair.server);

    EXPECT_GE (pair.server->getRawSocketHandle(), 0);
    EXPECT_EQ (sendOnSocket (*pair.server, "x", 1), -1);

    char byte = 0;
    EXPECT_EQ (pair.client.waitUntilReady (true, 5000), 1);
    EXPECT_LE (pair.client.read (&byte, 1, false), 0) << "the peer sees the end";
}

TEST (SocketControl, SendTimeOutBoundsASendToAPeerThatDoesNotRead)
{
    ConnectedPair pair;
    ASSERT_NE (pair.server, nullptr);
    ASSERT_TRUE (setSocketSendTimeout (*pair.server, 50));

    EXPECT_TRUE (sendUntilRefused (*pair.server, 1));

    juce::StreamingSocket unconnected;
    EXPECT_FALSE (setSocketSendTimeout (unconnected, 50));
}

} // namespace krd::test
