#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace krd
{

/** A program file held open from the first byte read until it has been started, so that the
    bytes checked through this stream are the bytes that run: on Windows nobody may write,
    rename or delete the file meanwhile; on Linux the open file itself is started, whatever its
    path names by then.
*/
class ElevatedStart : public juce::InputStream
{
public:
    explicit ElevatedStart (const juce::File& program);
    ~ElevatedStart() override;

    bool openedOk() const noexcept;

    /** Starts the held file with elevation, without arguments, and does not wait for it. False
        when it could not be started, also when the user declined the elevation prompt.
    */
    bool start();

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    struct Held;

    juce::File program;
    std::unique_ptr<Held> held;

    JUCE_DECLARE_NON_COPYABLE (ElevatedStart)
};

} // namespace krd
