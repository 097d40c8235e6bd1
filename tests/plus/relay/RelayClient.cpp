#include "tests/plus/relay/RelayClient.h"

#include <algorithm>

namespace krd::test
{

int RelayReply::status() const
{
    // From "HTTP/1.1 206 Partial Content" this takes the text after the first space and parses its
    // leading digits, 206.
    return statusLine.fromFirstOccurrenceOf (" ", false, false).getIntValue();
}

juce::String RelayReply::header (const juce::String& name) const
{
    for (const auto& line : headerLines)
        if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase (name))
            return line.fromFirstOccurrenceOf (":", false, false).trim();

    return {};
}

RelayClient::RelayClient (int port)
{
    socket.connect ("127.0.0.1", port, 5000);
    connectedAt = Clock::now();
}

bool RelayClient::isConnected() const
{
    return socket.isConnected();
}

bool RelayClient::send (const std::string& bytes)
{
    size_t sent = 0;

    while (sent < bytes.size())
    {
        // A write may take only part of the bytes, so the loop goes on from where it stopped.
        const auto written = socket.write (bytes.data() + sent, (int) (bytes.size() - sent));

        if (written <= 0)
            return false;

        sent += (size_t) written;
    }

    return true;
}

bool RelayClient::receiveUntil (Clock::time_point giveUpAt, size_t limit, std::string& received)
{
    char block[65536];

    while (received.size() < limit && Clock::now() < giveUpAt)
    {
        const auto ready = socket.waitUntilReady (true, 100);

        if (ready < 0)
            return true;

        if (ready == 0)
            continue;

        const auto wanted = (int) std::min (sizeof (block), limit - received.size());
        const auto count = socket.read (block, wanted, false);

        if (count <= 0)
            return true; // an orderly close or a reset: the relay ended it either way

        received.append (block, (size_t) count);
    }

    return false;
}

std::string RelayClient::read (size_t limit, std::chrono::milliseconds timeLimit)
{
    std::string received;
    closed = receiveUntil (Clock::now() + timeLimit, limit, received);
    return received;
}

std::chrono::milliseconds RelayClient::trickle (const std::string& bytes, std::chrono::milliseconds interval)
{
    std::string ignored;
    closed = false;

    for (size_t i = 0; i < bytes.size() && ! closed; ++i)
        closed = ! send (bytes.substr (i, 1)) || receiveUntil (Clock::now() + interval, std::numeric_limits<size_t>::max(), ignored);

    return std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - connectedAt);
}

bool RelayClient::closedByRelay() const
{
    return closed;
}

void RelayClient::close()
{
    socket.close();
}

RelayReply parseReply (std::string raw)
{
    RelayReply reply;
    const auto headEnd = raw.find ("\r\n\r\n");
    // Without a blank line headEnd is npos, so everything counts as head and the body stays empty.
    const auto head = raw.substr (0, headEnd);

    reply.headerLines.addTokens (juce::String (head), "\r\n", "");
    // The tokens split at either character, so each CR LF pair leaves an empty string to drop.
    reply.headerLines.removeEmptyStrings();

    if (! reply.headerLines.isEmpty())
    {
        reply.statusLine = reply.headerLines[0];
        reply.headerLines.remove (0);
    }

    if (headEnd != std::string::npos)
        reply.body = raw.substr (headEnd + 4);

    reply.raw = std::move (raw);
    return reply;
}

RelayReply exchangeWithRelay (int port, const std::string& request, std::chrono::milliseconds timeLimit)
{
    RelayClient client (port);

    if (! client.isConnected() || ! client.send (request))
        return {};

    auto reply = parseReply (client.read (std::numeric_limits<size_t>::max(), timeLimit));
    reply.closedByRelay = client.closedByRelay();
    return reply;
}

} // namespace krd::test
