#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace krd
{

/** A file written where every byte must arrive: it is created (or emptied), each write goes
    straight to the system and fails unless all of it was taken, and closing reports a failure
    too. juce::FileOutputStream keeps a buffer whose last, failed write it drops on the way out,
    so on a full disk a copy through it can come out short while it reports success.
*/
class CheckedFileOutput
{
public:
    explicit CheckedFileOutput (const juce::File& file);
    ~CheckedFileOutput();

    bool openedOk() const;

    // False when the file is not open or the system took less than all of the bytes.
    bool write (const void* data, size_t size);

    // False when the file was not open, a write had failed, or closing it failed.
    bool close();

private:
    struct Handle;
    std::unique_ptr<Handle> handle;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (CheckedFileOutput)
};

} // namespace krd
