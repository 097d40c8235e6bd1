/*
 * Works on the raw descriptor under a framework socket to bound, send, peek and shut down. Each
 * function fetches the handle afresh and treats a negative one as no socket. They share no state
 * of their own, but a send timeout stays on the descriptor and limits how long later sends may
 * block.
 */
#include "platform/SocketControl.h"

#include <cerrno>
#include <sys/socket.h>
#include <sys/time.h>

namespace krd
{

bool setSocketSendTimeout (juce::StreamingSocket& socket, int milliseconds)
{
    const auto handle = socket.getRawSocketHandle();

    if (handle < 0 || milliseconds < 0)
        return false;

    timeval timeout {};
    timeout.tv_sec = milliseconds / 1000;
    // 1500 ms becomes 1 s and 500000 µs; 0 ms turns the timeout off.
    timeout.tv_usec = (milliseconds % 1000) * 1000;
    return setsockopt (handle, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof (timeout)) == 0;
}

int sendOnSocket (juce::StreamingSocket& socket, const void* data, int numBytes)
{
    const auto handle = socket.getRawSocketHandle();

    if (handle < 0 || numBytes < 0)
        return -1;

    for (;;)
    {
        // MSG_NOSIGNAL: a closed peer gives EPIPE here rather than a SIGPIPE that ends the process.
        const auto sent = ::send (handle, data, (size_t) numBytes, MSG_NOSIGNAL);

        // May be fewer than numBytes: sending the rest is up to the caller.
        if (sent >= 0)
            return (int) sent;

        if (errno != EINTR)
            return -1;
    }
}

int peekOnSocket (juce::StreamingSocket& socket, void* destination, int maxBytes)
{
    const auto handle = socket.getRawSocketHandle();

    if (handle < 0 || maxBytes < 0)
        return -1;

    for (;;)
    {
        // The bytes stay queued for the next read. With nothing waiting this fails at once, so -1
        // does not by itself mean a broken connection.
        const auto copied = ::recv (handle, destination, (size_t) maxBytes, MSG_PEEK | MSG_DONTWAIT);

        if (copied >= 0)
            return (int) copied;

        if (errno != EINTR)
            return -1;
    }
}

void shutDownSocket (juce::StreamingSocket& socket)
{
    const auto handle = socket.getRawSocketHandle();

    if (handle >= 0)
        ::shutdown (handle, SHUT_RDWR);
}

} // namespace krd
