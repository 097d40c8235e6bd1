/*
 * Talks to a relay over a raw socket and splits the received bytes into a reply. The exchange
 * connects, sends, reads until the connection closes and then parses, so it suits responses that
 * end with a close. A failed connection or send yields an empty reply, whose status is 0.
 */
#include "tests/plus/relay/RelayClient.h"

#include <chrono>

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
    // The outcome is not returned here; callers ask isConnected.
    socket.connect ("127.0.0.1", port, 5000);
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

std::string RelayClient::read (size_t limit)
{
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::minutes (1);
    std::string received;
    char block[65536];

    while (received.size() < limit && std::chrono::steady_clock::now() < giveUpAt)
    {
        // Short waits let the loop check its deadline even when nothing arrives.
        const auto ready = socket.waitUntilReady (true, 100);

        if (ready < 0)
            break;

        if (ready == 0)
            continue;

        const auto wanted = (int) std::min (sizeof (block), limit - received.size());
        // With false the call returns what is there instead of waiting for the full amount.
        const auto count = socket.read (block, wanted, false);

        if (count <= 0)
            break;

        received.append (block, (size_t) count);
    }

    return received;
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

RelayReply exchangeWithRelay (int port, const std::string& request)
{
    RelayClient client (port);

    if (! client.isConnected() || ! client.send (request))
        return {};

    return parseReply (client.read());
}

} // namespace krd::test
