/*
 * Checks isPathFreeOfReparsePoints against symbolic links made in a sandbox and against a mount
 * point of the running system.
 */
#include "platform/PathSafety.h"
#include "tests/services/install/InstallSandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace krd
{

namespace
{
    TEST (PathSafety, FindsSymbolicLinkAnywhereInPath)
    {
        test::InstallSandbox sandbox;
        auto real = sandbox.root.getChildFile ("real");
        real.getChildFile ("inner").createDirectory();
        auto link = sandbox.root.getChildFile ("link");
        ASSERT_TRUE (real.createSymbolicLink (link, true));
        // The target "gone" is never created, so a check that follows links would take this path
        // for a merely missing one and accept it.
        auto dangling = sandbox.root.getChildFile ("dangling");
        ASSERT_TRUE (sandbox.root.getChildFile ("gone").createSymbolicLink (dangling, true));

        EXPECT_TRUE (isPathFreeOfReparsePoints (real.getChildFile ("inner")));
        EXPECT_TRUE (isPathFreeOfReparsePoints (real.getChildFile ("not/created/yet.vst3")));
        EXPECT_FALSE (isPathFreeOfReparsePoints (link));
        EXPECT_FALSE (isPathFreeOfReparsePoints (link.getChildFile ("inner")));
        EXPECT_FALSE (isPathFreeOfReparsePoints (link.getChildFile ("not/created/yet.vst3")));
        EXPECT_FALSE (isPathFreeOfReparsePoints (dangling));
    }

    TEST (PathSafety, FindsMountPoint)
    {
        struct stat shm {}, dev {};

        // Differing st_dev values show that /dev/shm is a file system of its own; otherwise the
        // expectation below has nothing to detect.
        if (stat ("/dev/shm", &shm) != 0 || stat ("/dev", &dev) != 0 || shm.st_dev == dev.st_dev)
            GTEST_SKIP() << "/dev/shm is not a mount point here";

        // The file does not exist, so the answer has to come from its parent folder.
        EXPECT_FALSE (isPathFreeOfReparsePoints (juce::File ("/dev/shm/krd-not-created")));
    }
}

} // namespace krd
