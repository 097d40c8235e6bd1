#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace krd::test
{

// Writes a small but well-formed Windows PE image (an empty DLL with one code section), optionally
// with a VS_VERSION_INFO resource, so that tests can check version and machine-type readers on
// real bytes, then truncate or corrupt them at the offsets getLayout() names.
class PeImageBuilder
{
public:
    enum class Format
    {
        pe32,
        pe32Plus
    };

    static constexpr juce::uint16 machineAmd64 = 0x8664;
    static constexpr juce::uint16 machineI386 = 0x014c;

    // File offsets of the parts of the image; the resource offsets are 0 without a version resource.
    struct Layout
    {
        size_t peHeader = 0;
        size_t optionalHeader = 0;
        size_t sectionTable = 0;
        size_t resourceSection = 0;
        size_t versionDataEntry = 0;
        size_t versionInfo = 0;
        size_t versionInfoEnd = 0;
        size_t imageSize = 0;
    };

    PeImageBuilder& withFormat (Format newFormat);
    PeImageBuilder& withMachine (juce::uint16 newMachine);
    PeImageBuilder& withFileVersion (int major, int minor, int build, int revision);

    Layout getLayout() const;
    juce::MemoryBlock build() const;
    bool writeTo (const juce::File& file) const;

private:
    void writeHeaders (juce::MemoryBlock& image, const Layout& layout) const;
    void writeOptionalHeader (juce::MemoryBlock& image, const Layout& layout) const;
    void writeSectionTable (juce::MemoryBlock& image, const Layout& layout) const;
    void writeResources (juce::MemoryBlock& image, const Layout& layout) const;
    size_t optionalHeaderSize() const;
    bool hasResources() const;

    Format format = Format::pe32Plus;
    juce::uint16 machine = machineAmd64;
    std::optional<std::array<int, 4>> fileVersion;
};

} // namespace krd::test
