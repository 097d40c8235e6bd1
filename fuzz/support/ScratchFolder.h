#pragma once

#include <juce_core/juce_core.h>

namespace krd::fuzz
{

// A private folder under the temporary directory for the files one fuzz program writes, deleted
// with everything in it when the program ends normally.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};

} // namespace krd::fuzz
