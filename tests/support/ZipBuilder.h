#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krd::test
{

/** Writes stored (uncompressed) ZIP archives entry by entry, with whatever names, declared
    sizes and file types a test needs, including ones no well-behaved archiver would produce.
*/
class ZipBuilder
{
public:
    ZipBuilder& addFile (const juce::String& name, const juce::MemoryBlock& content);
    ZipBuilder& addFile (const juce::String& name, const juce::String& content);
    ZipBuilder& addFolder (const juce::String& name);
    ZipBuilder& addSymbolicLink (const juce::String& name, const juce::String& target);

    // Declares another uncompressed size for the entry added last; its stored bytes stay as they are.
    ZipBuilder& withDeclaredSize (juce::uint32 size);

    bool writeTo (const juce::File& zip) const;

private:
    struct Entry
    {
        juce::String name;
        juce::MemoryBlock data;
        juce::uint32 declaredSize = 0;
        juce::uint32 externalAttributes = 0;
    };

    ZipBuilder& add (const juce::String& name, const juce::MemoryBlock& data, juce::uint32 unixMode);

    std::vector<Entry> entries;
};

} // namespace krd::test
