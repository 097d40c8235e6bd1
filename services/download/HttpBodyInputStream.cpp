/*
 * Adapts a connected HTTP stream to juce::InputStream by forwarding calls and counting the bytes
 * read. It holds a reference, so the HTTP stream must outlive it.
 */
#include "services/download/HttpBodyInputStream.h"

namespace krd
{

HttpBodyInputStream::HttpBodyInputStream (HttpStream& streamToRead)
    : stream (streamToRead)
{
}

juce::int64 HttpBodyInputStream::getTotalLength()
{
    return stream.getTotalLength();
}

bool HttpBodyInputStream::isExhausted()
{
    return stream.isExhausted();
}

int HttpBodyInputStream::read (void* destination, int maxBytes)
{
    auto count = stream.read (destination, maxBytes);

    // A failed read returns a negative count, which must not move the position back.
    if (count > 0)
        position += count;

    return count;
}

juce::int64 HttpBodyInputStream::getPosition()
{
    return position;
}

bool HttpBodyInputStream::setPosition (juce::int64 newPosition)
{
    // Nothing is rewound or skipped: only the current position counts as reached.
    return newPosition == position;
}

} // namespace krd
