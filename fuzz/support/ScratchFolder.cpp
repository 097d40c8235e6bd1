/*
 * Creates a randomly named folder for the object's lifetime and deletes it recursively on
 * destruction.
 */
#include "fuzz/support/ScratchFolder.h"

#include "fuzz/support/FuzzCheck.h"

namespace krd::fuzz
{

ScratchFolder::ScratchFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getNonexistentChildFile ("krd-fuzz-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()), {}, false))
{
    // A failure aborts here, so a constructed object starts with an existing folder.
    require (folder.createDirectory().wasOk(), "the scratch folder can be created");
}

ScratchFolder::~ScratchFolder()
{
    folder.deleteRecursively();
}

} // namespace krd::fuzz
