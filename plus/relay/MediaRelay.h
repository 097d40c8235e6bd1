#pragma once

#include "plus/media/MediaChunk.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace krd::plus
{

/** A minimal HTTP/1.1 server on 127.0.0.1 that serves one video to the in-process media engine.

    It listens on an ephemeral port under a random path and answers GET and HEAD with the whole
    video or a single byte range, each response ending its connection. The bytes come from a
    fetch callback that returns inclusive ranges of at most 1 MiB, so the relay itself knows
    nothing of tokens or the backend. At most 4 connections are served at a time.

    Start, stop, the URL and the last error belong to one thread (the message thread); the
    accept thread and the connection threads share the state, which outlives the relay object
    until the last connection thread has finished its fetch.
*/
class MediaRelay
{
public:
    using Fetch = std::function<MediaChunk (juce::int64 first, juce::int64 last)>;

    /** Nothing listens until start(). */
    MediaRelay (juce::int64 totalSize, Fetch fetch);

    /** Stops serving and waits for the accept thread; connection threads end on their own. */
    ~MediaRelay();

    /** Listens on 127.0.0.1 and starts accepting; succeeds at once when already running. */
    juce::Result start();

    /** "http://127.0.0.1:PORT/<64 hex digits>/video.mp4"; valid after a successful start. */
    juce::URL getUrl() const;

    /** The last fetch failure a connection met; empty until then. */
    juce::String getLastError() const;

    /** Closes the listener and every connection; their threads end after their current fetch. */
    void stop();

    /** Everything the relay's threads share. */
    struct State : std::enable_shared_from_this<State>
    {
        State (juce::int64 totalSize, Fetch fetch);

        juce::StreamingSocket listener;
        std::thread acceptThread;
        std::atomic<bool> running { false };
        std::atomic<int> activeClients { 0 };
        mutable std::mutex lock;
        juce::String lastError;
        std::vector<std::shared_ptr<juce::StreamingSocket>> clients;
        juce::int64 totalSize;
        Fetch fetch;
        juce::String path;
    };

private:
    static void stopServing (State& state);
    static void acceptLoop (std::shared_ptr<State> state);
    static void admit (State& state, std::unique_ptr<juce::StreamingSocket> connection);
    static void handleConnection (std::shared_ptr<State> state, std::shared_ptr<juce::StreamingSocket> socket);
    static bool readRequestHead (State& state, juce::StreamingSocket& socket, std::string& head);
    static void serve (State& state, juce::StreamingSocket& socket, const std::string& head);
    static void streamBody (State& state, juce::StreamingSocket& socket, juce::int64 first, juce::int64 last, MediaChunk chunk);
    static MediaChunk fetchChunk (State& state, juce::int64 first, juce::int64 last);
    static void writeStatus (State& state, juce::StreamingSocket& socket, int code, const juce::String& extraHeaders);
    static bool writeAll (State& state, juce::StreamingSocket& socket, const void* bytes, size_t length);
    static void setLastError (State& state, const juce::String& text);
    static void release (State& state, const std::shared_ptr<juce::StreamingSocket>& socket);

    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (MediaRelay)
};

} // namespace krd::plus
