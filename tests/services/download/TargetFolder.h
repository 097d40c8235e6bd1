#pragma once

#include <juce_core/juce_core.h>

namespace krd::test
{

/** A fresh folder with a download target that already holds an earlier package, so every test
    can check that a failed download leaves it alone and leaves no ".part" file behind.
*/
class TargetFolder
{
public:
    TargetFolder();
    ~TargetFolder();

    juce::File target() const;
    bool targetUntouched() const;
    juce::Array<juce::File> partFiles() const;

    /** A file of random bytes outside the target's folder, for the backend to serve. */
    juce::File makePackage (const juce::String& name, int numBytes) const;

    static juce::MemoryBlock randomBytes (int numBytes);

private:
    juce::File root;
    juce::MemoryBlock previousPackage;

    JUCE_DECLARE_NON_COPYABLE (TargetFolder)
};

} // namespace krd::test
