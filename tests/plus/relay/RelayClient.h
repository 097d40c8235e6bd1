#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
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
    bool closedByRelay = false; // false when the client gave up waiting first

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

    /** Reads until the relay closes the connection, until `limit` bytes have come or until
        `timeLimit` has passed, so that a relay that never closes fails the test instead of
        hanging it; closedByRelay() then tells which.
    */
    std::string read (size_t limit = std::numeric_limits<size_t>::max(),
                      std::chrono::milliseconds timeLimit = std::chrono::minutes (1));

    /** Sends the bytes one at a time, `interval` apart, until the relay closes the connection or
        the last interval has passed. Returns the time since connecting; closedByRelay() tells
        whether the relay closed it.
    */
    std::chrono::milliseconds trickle (const std::string& bytes, std::chrono::milliseconds interval);

    /** True when the last read or trickle ended because the relay closed the connection. */
    bool closedByRelay() const;

    void close();

private:
    using Clock = std::chrono::steady_clock;

    // Waits until the time for readable bytes, appending them; true once the relay has closed.
    bool receiveUntil (Clock::time_point giveUpAt, size_t limit, std::string& received);

    juce::StreamingSocket socket;
    Clock::time_point connectedAt;
    bool closed = false;
};

/** Splits what came into the status line, the header lines and the body. */
RelayReply parseReply (std::string raw);

/** Connects, sends the bytes, reads until the relay closes or the time limit has passed. */
RelayReply exchangeWithRelay (int port, const std::string& request,
                              std::chrono::milliseconds timeLimit = std::chrono::minutes (1));

} // namespace krd::test
