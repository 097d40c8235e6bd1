#include "tests/support/UniqueTemporaryFolder.h"

#include "services/common/RandomName.h"

namespace krd::test
{

juce::File makeUniqueTemporaryFolder (const juce::String& prefix)
{
    // 128 random bits: no other run picks the same name.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + makeRandomHexName());

    if (folder.exists() || ! folder.createDirectory())
        return {};

    return folder;
}

} // namespace krd::test
