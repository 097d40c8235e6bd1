#include "plus/relay/MediaRelay.h"

#include "platform/SocketControl.h"
#include "plus/relay/RelayRequest.h"
#include "services/common/Failure.h"
#include "services/common/RandomName.h"

#include <algorithm>
#include <chrono>
#include <string_view>

namespace krd::plus
{
namespace
{

using Clock = std::chrono::steady_clock;

constexpr juce::int64 largestVideoBytes = 1073741824;
constexpr juce::int64 chunkBytes = 1048576;
constexpr int maxConnections = 4;
constexpr int sendTimeoutMs = 5000;
constexpr size_t maxHeadBytes = 8192;
constexpr auto headTimeLimit = std::chrono::seconds (5);
constexpr int readWaitMs = 100;
constexpr auto writeTimeLimit = std::chrono::seconds (10);
constexpr int writeWaitMs = 250;
constexpr size_t writePieceBytes = 16384;

const char* const startFailedText = "No se pudo abrir el reproductor local.";
const char* const incompleteRangeText = "Incomplete media range";

// The path is the relay's only secret: any local process can reach the port, so it comes from
// the cryptographic generator, not from juce::Uuid.
juce::String makeSecretPath()
{
    return "/" + makeRandomHexName (32) + "/video.mp4";
}

bool endsWithBlankLine (const std::string& head)
{
    return head.size() >= 4 && std::string_view (head).substr (head.size() - 4) == "\r\n\r\n";
}

const char* reasonPhrase (int code)
{
    switch (code)
    {
        case 200: return " OK";
        case 206: return " Partial Content";
        case 416: return " Range Not Satisfiable";
        default:  return " Forbidden";
    }
}

juce::String contentHeaders (const ByteRange& range, juce::int64 totalSize)
{
    juce::String headers ("Content-Type: video/mp4\r\n"
                          "Accept-Ranges: bytes\r\n");
    headers << "Content-Length: " << (range.last - range.first + 1) << "\r\n";

    if (range.status == 206)
        headers << "Content-Range: bytes " << range.first << "-" << range.last << "/" << totalSize << "\r\n";

    return headers;
}

} // namespace

MediaRelay::State::State (juce::int64 size, Fetch fetchCallback)
    : totalSize (size),
      fetch (std::move (fetchCallback)),
      path (makeSecretPath())
{
}

MediaRelay::MediaRelay (juce::int64 totalSize, Fetch fetch)
    : state (std::make_shared<State> (totalSize, std::move (fetch)))
{
}

MediaRelay::~MediaRelay()
{
    stopServing (*state);
}

juce::Result MediaRelay::start()
{
    if (state->running)
        return juce::Result::ok();

    if (state->totalSize < 1 || state->totalSize > largestVideoBytes || ! state->fetch)
        return failure (startFailedText);

    if (! state->listener.createListener (0, "127.0.0.1"))
        return failure (startFailedText);

    state->running = true;
    state->acceptThread = std::thread (acceptLoop, state);
    return juce::Result::ok();
}

juce::URL MediaRelay::getUrl() const
{
    return juce::URL ("http://127.0.0.1:" + juce::String (state->listener.getBoundPort()) + state->path);
}

juce::String MediaRelay::getLastError() const
{
    std::lock_guard<std::mutex> guard (state->lock);
    return state->lastError;
}

void MediaRelay::stop()
{
    stopServing (*state);
}

// Sockets are shut down here but closed by the threads that use them, so that no thread is left
// holding a handle number that the system may already have given to something else.
void MediaRelay::stopServing (State& state)
{
    state.running = false;
    shutDownSocket (state.listener);

    {
        std::lock_guard<std::mutex> guard (state.lock);

        for (auto& client : state.clients)
            shutDownSocket (*client);
    }

    if (state.acceptThread.joinable())
    {
        if (state.acceptThread.get_id() == std::this_thread::get_id())
            state.acceptThread.detach();
        else
            state.acceptThread.join();
    }

    state.listener.close();
}

void MediaRelay::acceptLoop (std::shared_ptr<State> state)
{
    while (state->running)
    {
        if (state->listener.waitUntilReady (true, readWaitMs) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> connection (state->listener.waitForNextConnection());

        if (connection != nullptr)
            admit (*state, std::move (connection));
    }
}

// A connection that is not kept is closed at once without a word: the engine's fifth request
// meets a closed connection rather than a queue.
void MediaRelay::admit (State& state, std::unique_ptr<juce::StreamingSocket> connection)
{
    std::shared_ptr<juce::StreamingSocket> socket (std::move (connection));

    if (! state.running || state.activeClients >= maxConnections || ! setSocketSendTimeout (*socket, sendTimeoutMs))
        return;

    {
        std::lock_guard<std::mutex> guard (state.lock);

        // Checked again under the lock, so that a stop that has already shut the list down
        // cannot miss this socket.
        if (! state.running)
            return;

        state.clients.push_back (socket);
        ++state.activeClients;
    }

    // Not a detached std::thread: on Windows those go through winpthreads, which under load now and
    // then reports a detached thread as started that never runs, leaving its connection unanswered.
    // A launched juce::Thread deletes itself when it ends, while launch may still hold its lock: the
    // connection waits until launch has returned.
    auto launchReturned = std::make_shared<juce::WaitableEvent> (true);
    const auto launched = juce::Thread::launch ([owner = state.shared_from_this(), socket, launchReturned]
                                                {
                                                    launchReturned->wait();
                                                    handleConnection (owner, socket);
                                                });
    launchReturned->signal();

    if (! launched)
        release (state, socket);
}

void MediaRelay::handleConnection (std::shared_ptr<State> state, std::shared_ptr<juce::StreamingSocket> socket)
{
    std::string head;

    if (readRequestHead (*state, *socket, head))
        serve (*state, *socket, head);

    release (*state, socket);
}

// Nothing past the blank line is taken from the socket: the bytes that have arrived are looked at
// first, and only those up to the end of the head are read.
bool MediaRelay::readRequestHead (State& state, juce::StreamingSocket& socket, std::string& head)
{
    const auto deadline = Clock::now() + headTimeLimit;
    char arrived[maxHeadBytes];
    head.reserve (maxHeadBytes);

    while (state.running && head.size() < maxHeadBytes)
    {
        if (Clock::now() >= deadline)
            return false;

        const auto ready = socket.waitUntilReady (true, readWaitMs);

        if (ready < 0)
            return false;

        if (ready == 0)
            continue;

        // Peer closed or error: no reply.
        const auto count = peekOnSocket (socket, arrived, (int) (maxHeadBytes - head.size()));

        if (count <= 0)
            return false;

        const auto taken = requestHeadBytesIn (head, std::string_view (arrived, (size_t) count));

        if (socket.read (arrived, (int) taken, true) != (int) taken)
            return false;

        head.append (arrived, taken);

        if (endsWithBlankLine (head))
            return true;
    }

    return false;
}

void MediaRelay::serve (State& state, juce::StreamingSocket& socket, const std::string& head)
{
    const auto request = checkRelayRequest (head, state.path.toRawUTF8(), state.listener.getBoundPort(), state.totalSize);

    if (request.refusal == 416)
    {
        writeStatus (state, socket, 416, "Content-Range: bytes */" + juce::String (state.totalSize) + "\r\n"
                                         "Content-Length: 0\r\n");
        return;
    }

    if (request.refusal != 0)
    {
        writeStatus (state, socket, 403, "Content-Length: 0\r\n");
        return;
    }

    const auto& range = request.range;

    // HEAD still checks access with one byte, so that it fails where the GET would.
    auto chunk = request.headOnly ? state.fetch (0, 0) : fetchChunk (state, range.first, range.last);

    if (chunk.error.isNotEmpty() || chunk.data.empty())
    {
        // A failure must leave a text behind: the player watches for a non-empty last error.
        setLastError (state, chunk.error.isNotEmpty() ? chunk.error : juce::String (incompleteRangeText));
        writeStatus (state, socket, 403, "Content-Length: 0\r\n");
        return;
    }

    writeStatus (state, socket, range.status, contentHeaders (range, state.totalSize));

    if (! request.headOnly)
        streamBody (state, socket, range.first, range.last, std::move (chunk));
}

// A body cut short leaves the engine with fewer bytes than announced, which it notices itself;
// the reason reaches the player through the last error.
void MediaRelay::streamBody (State& state, juce::StreamingSocket& socket, juce::int64 first, juce::int64 last, MediaChunk chunk)
{
    while (state.running && first <= last)
    {
        if (chunk.error.isNotEmpty())
        {
            setLastError (state, chunk.error);
            return;
        }

        const auto expected = std::min (last - first + 1, chunkBytes);

        if (chunk.data.empty() || (juce::int64) chunk.data.size() != expected)
        {
            setLastError (state, incompleteRangeText);
            return;
        }

        if (! writeAll (state, socket, chunk.data.data(), chunk.data.size()))
            return;

        first += expected;

        if (first <= last && state.running)
        {
            chunk = MediaChunk();   // one chunk in memory per connection, not two
            chunk = fetchChunk (state, first, last);
        }
    }
}

MediaChunk MediaRelay::fetchChunk (State& state, juce::int64 first, juce::int64 last)
{
    return state.fetch (first, std::min (first + chunkBytes - 1, last));
}

void MediaRelay::writeStatus (State& state, juce::StreamingSocket& socket, int code, const juce::String& extraHeaders)
{
    juce::String text;
    text << "HTTP/1.1 " << code << reasonPhrase (code) << "\r\n"
         << "Connection: close\r\n"
         << "Cache-Control: no-store\r\n"
         << extraHeaders
         << "\r\n";

    writeAll (state, socket, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// Each send is also bounded by the socket's send time-out; this bounds the whole block.
bool MediaRelay::writeAll (State& state, juce::StreamingSocket& socket, const void* bytes, size_t length)
{
    const auto deadline = Clock::now() + writeTimeLimit;
    size_t sent = 0;

    while (state.running && sent < length)
    {
        if (Clock::now() >= deadline)
            break;

        const auto ready = socket.waitUntilReady (false, writeWaitMs);

        if (ready < 0)
            return false;

        if (ready == 0)
            continue;

        const auto piece = (int) std::min (length - sent, writePieceBytes);
        const auto written = sendOnSocket (socket, static_cast<const char*> (bytes) + sent, piece);

        if (written < 1)
            return false;

        sent += (size_t) written;
    }

    return sent == length;
}

void MediaRelay::setLastError (State& state, const juce::String& text)
{
    std::lock_guard<std::mutex> guard (state.lock);
    state.lastError = text;
}

// Off the list before it is closed, so that a stop never shuts down a handle number that the
// system may already have given to another socket.
void MediaRelay::release (State& state, const std::shared_ptr<juce::StreamingSocket>& socket)
{
    {
        std::lock_guard<std::mutex> guard (state.lock);
        auto& clients = state.clients;
        clients.erase (std::remove (clients.begin(), clients.end(), socket), clients.end());
    }

    socket->close();
    --state.activeClients;
}

} // namespace krd::plus
