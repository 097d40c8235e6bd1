/*
 * Copies a single file or a folder tree, stopping at the first step that fails. What was copied
 * until then stays in the target, so removing it is up to the caller.
 */
#include "services/install/CheckedCopy.h"

#include "platform/CheckedFileOutput.h"

namespace krd
{

namespace
{
    constexpr int copyBufferSize = 1 << 16;

    bool copyFileChecked (const juce::File& source, const juce::File& target)
    {
        juce::FileInputStream in (source);

        if (! in.openedOk())
            return false;

        CheckedFileOutput out (target);
        juce::HeapBlock<char> buffer (copyBufferSize);

        for (auto remaining = in.getTotalLength(); remaining > 0;)
        {
            auto got = in.read (buffer, (int) juce::jmin ((juce::int64) copyBufferSize, remaining));

            // The loop runs until the length taken at the start has arrived, so a read that ends
            // early counts as a failure, not as the end of the file. An empty file skips the loop
            // and goes straight to close.
            if (got <= 0 || ! out.write (buffer, (size_t) got))
                return false;

            remaining -= got;
        }

        // The close has its own verdict, because data still buffered may fail to reach the disk
        // only now.
        return out.close();
    }
}

bool copyBundleChecked (const juce::File& bundle, const juce::File& target)
{
    if (! bundle.isDirectory())
        return copyFileChecked (bundle, target);

    if (target.createDirectory().failed())
        return false;

    // Folders come before what they hold.
    for (auto& found : juce::RangedDirectoryIterator (bundle, true, "*", juce::File::findFilesAndDirectories,
                                                      juce::File::FollowSymlinks::noCycles))
    {
        auto copy = target.getChildFile (found.getFile().getRelativePathFrom (bundle));

        if (found.isDirectory() ? copy.createDirectory().failed() : ! copyFileChecked (found.getFile(), copy))
            return false;
    }

    return true;
}

} // namespace krd
