#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace krd::test
{

/** Writes ZIP archives entry by entry, stored or deflated, with whatever names, declared sizes
    and file types a test needs, including ones no well-behaved archiver would produce.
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

    // Gives the entry added last these name bytes, as they are, text or not.
    ZipBuilder& withRawName (const juce::MemoryBlock& name);

    // Stores the entry added last deflated instead of as it is.
    ZipBuilder& deflated();

    bool writeTo (const juce::File& zip) const;

private:
    struct Entry
    {
        juce::MemoryBlock name;
        juce::MemoryBlock data;
        juce::MemoryBlock stored;
        juce::uint32 declaredSize = 0;
        juce::uint32 externalAttributes = 0;
        bool isDeflated = false;
    };

    ZipBuilder& add (const juce::String& name, const juce::MemoryBlock& data, juce::uint32 unixMode);

    std::vector<Entry> entries;
};

} // namespace krd::test
