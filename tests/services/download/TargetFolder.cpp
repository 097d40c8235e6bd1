/*
 * Builds a temporary folder whose download target already holds 3000 random bytes, and keeps a
 * copy of them in memory to compare with later. The destructor removes the whole folder, served
 * packages included.
 */
#include "tests/services/download/TargetFolder.h"

#include "tests/support/UniqueTemporaryFolder.h"

namespace krd::test
{

TargetFolder::TargetFolder()
    : root (makeUniqueTemporaryFolder ("krd-download-")),
      previousPackage (randomBytes (3000))
{
    // The folder has to exist before the earlier package can be written into it.
    target().getParentDirectory().createDirectory();
    target().replaceWithData (previousPackage.getData(), previousPackage.getSize());
}

TargetFolder::~TargetFolder()
{
    root.deleteRecursively();
}

juce::File TargetFolder::target() const
{
    return root.getChildFile ("Downloads/Setup.exe");
}

bool TargetFolder::targetUntouched() const
{
    juce::MemoryBlock now;
    // A target that is gone or unreadable counts as touched, because loading it fails first.
    return target().loadFileAsData (now) && now == previousPackage;
}

juce::Array<juce::File> TargetFolder::partFiles() const
{
    // Looks only directly in the target's folder, and counts folders as well as files.
    return target().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*.part");
}

juce::File TargetFolder::makePackage (const juce::String& name, int numBytes) const
{
    auto file = root.getChildFile ("served").getChildFile (name);
    file.getParentDirectory().createDirectory();
    auto bytes = randomBytes (numBytes);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

juce::MemoryBlock TargetFolder::randomBytes (int numBytes)
{
    juce::MemoryBlock bytes ((size_t) numBytes);
    juce::Random random;

    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = (char) random.nextInt (256);

    return bytes;
}

} // namespace krd::test
