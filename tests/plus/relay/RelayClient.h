#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <string>

namespace krd::test
{

/** A response of the relay as it came over the wire. */
struct RelayReply
{
    std::string raw;            // every byte received
    juce::String statusLine;    // empty when nothing came
    juce::StringArray headerLines;
    std::string body;

    int status() const;

    /** The value of the first header line with this name (any letter case); empty when absent. */
    juce::String header (const juce::String& name) const;
};

/** A plain TCP client of the relay on 127.0.0.1, sending whatever bytes a test gives it. */
class RelayClient
{
public:
    explicit RelayClient (int port);

    bool isConnected() const;
    bool send (const std::string& bytes);

    /** Reads until the relay closes the connection, or until `limit` bytes have come. Gives up
        after a minute, so that a relay that never closes fails the test instead of hanging it.
    */
    std::string read (size_t limit = std::numeric_limits<size_t>::max());

    void close();

private:
    juce::StreamingSocket socket;
};

/** Splits what came into the status line, the header lines and the body. */
RelayReply parseReply (std::string raw);

/** Connects, sends the bytes, reads until the relay closes. */
RelayReply exchangeWithRelay (int port, const std::string& request);

} // namespace krd::test
