#pragma once

#include "services/catalogue/ProductInfo.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/ZipBuilder.h"

#include <juce_core/juce_core.h>

namespace krd::test
{

/** A temporary folder for one test, with LOCALAPPDATA pointed into it (restored afterwards), and
    the plug-in bundles the tests install: version text inside, so an old and a new copy differ.
*/
class InstallSandbox
{
public:
    InstallSandbox();
    ~InstallSandbox();

    juce::File getVst3Folder() const;

    const juce::File root;
    const juce::File localAppData;
    const juce::File downloads;

private:
    const ScopedVariable localAppDataVariable;

    JUCE_DECLARE_NON_COPYABLE (InstallSandbox)
};

constexpr juce::uint16 machineAmd64 = 0x8664;
constexpr juce::uint16 machineI386 = 0x014c;

ProductInfo makeProduct (const juce::String& slug, const juce::StringArray& fileNames);

// The module of a bundle: a PE image of the given machine, followed by the version text.
juce::MemoryBlock makeModule (const juce::String& version, juce::uint16 machine = machineAmd64);

// Adds the entries of a bundle folder "<prefix><name>.vst3/..." with its module and resources.
void addBundleFolder (ZipBuilder& zip, const juce::String& prefix, const juce::String& name,
                      const juce::String& version, juce::uint16 machine = machineAmd64);

// Writes the same bundle folder as addBundleFolder into `folder`.
void writeBundleFolder (const juce::File& folder, const juce::String& name, const juce::String& version);

// Every file below `folder` as "relative path=content", sorted: equal lists mean equal trees.
juce::StringArray describeTree (const juce::File& folder);

} // namespace krd::test
