#include "platform/SocketControl.h"

#include <winsock2.h>

namespace krd
{

bool setSocketSendTimeout (juce::StreamingSocket& socket, int milliseconds)
{
    const auto handle = socket.getRawSocketHandle();

    if (handle < 0 || milliseconds < 0)
        return false;

    // Winsock takes the time-out as a DWORD of milliseconds, not as a timeval.
    const DWORD timeout = (DWORD) milliseconds;
    return setsockopt ((SOCKET) handle, SOL_SOCKET, SO_SNDTIMEO,
                       reinterpret_cast<const char*> (&timeout), sizeof (timeout)) == 0;
}

// Windows raises no signal for a closed peer: send simply fails with WSAECONNRESET or WSAESHUTDOWN.
int sendOnSocket (juce::StreamingSocket& socket, const void* data, int numBytes)
{
    const auto handle = socket.getRawSocketHandle();

    if (handle < 0 || numBytes < 0)
        return -1;

    const auto sent = ::send ((SOCKET) handle, static_cast<const char*> (data), numBytes, 0);
    return sent == SOCKET_ERROR ? -1 : sent;
}

int peekOnSocket (juce::StreamingSocket& socket, void* destination, int maxBytes)
{
    const auto handle = socket.getRawSocketHandle();

    if (handle < 0 || maxBytes < 0)
        return -1;

    const auto copied = ::recv ((SOCKET) handle, static_cast<char*> (destination), maxBytes, MSG_PEEK);
    return copied == SOCKET_ERROR ? -1 : copied;
}

void shutDownSocket (juce::StreamingSocket& socket)
{
    const auto handle = socket.getRawSocketHandle();

    if (handle >= 0)
        ::shutdown ((SOCKET) handle, SD_BOTH);
}

} // namespace krd
