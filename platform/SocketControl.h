#pragma once

#include <juce_core/juce_core.h>

namespace krd
{

// The few calls on a connected juce::StreamingSocket that the framework leaves out and that differ
// between the platforms' socket interfaces.

/** Bounds every single send on the socket to this many milliseconds; false when the system refuses. */
bool setSocketSendTimeout (juce::StreamingSocket& socket, int milliseconds);

/** Sends up to `numBytes` bytes and returns how many went, or -1 on an error or a send time-out.
    A peer that has gone makes it fail instead of raising a signal that would end the process.
*/
int sendOnSocket (juce::StreamingSocket& socket, const void* data, int numBytes);

/** Copies up to `maxBytes` bytes that have arrived, leaving them in the socket for a later read.
    Returns how many were copied, 0 when the peer has closed the connection, -1 on an error. Call
    it once the socket is readable: with nothing there it may wait.
*/
int peekOnSocket (juce::StreamingSocket& socket, void* destination, int maxBytes);

/** Ends both directions of the connection, so that another thread's waits, reads and sends on it
    fail at once, while the handle stays valid until the thread that owns the socket closes it.
*/
void shutDownSocket (juce::StreamingSocket& socket);

} // namespace krd
