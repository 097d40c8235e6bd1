#pragma once

#include "platform/HttpStream.h"

namespace krd
{

// The body of a connected HttpStream seen as a forward-only juce::InputStream. A failed read
// comes through as -1, so callers can tell an interrupted body from its end.
class HttpBodyInputStream : public juce::InputStream
{
public:
    explicit HttpBodyInputStream (HttpStream& streamToRead);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destination, int maxBytes) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    HttpStream& stream;
    juce::int64 position = 0;
};

} // namespace krd
