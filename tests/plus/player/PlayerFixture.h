#pragma once

#include "platform/CredentialStore.h"
#include "plus/media/MediaSource.h"
#include "plus/player/PlayerContent.h"
#include "plus/player/PlayerWindow.h"
#include "tests/plus/media/PlusTestVideos.h"
#include "tests/plus/player/PlayerContentTestAccess.h"
#include "tests/services/backend/SignInReply.h"
#include "tests/support/RealWindows.h"
#include "tests/support/TestBackend.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace krd::test
{

// A player on the test backend's clip, with the backend's session stored as the main window
// would have stored it and a clock the test may move.
class PlayerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (backend.isRunning()) << backend.startFailure();
        ASSERT_TRUE (owner.setSession (validSignInReply()).wasOk());
    }

    void TearDown() override
    {
        CredentialStore::remove (owner.getSessionKey());
    }

    std::shared_ptr<plus::MediaSource> preparedSource (const juce::String& videoId)
    {
        auto source = std::make_shared<plus::MediaSource> (backend.baseUrl(), videoId, true,
                                                           [this] { return juce::Time::currentTimeMillis() + clockOffset.load(); });
        EXPECT_EQ (source->prepare().getErrorMessage(), "");
        return source;
    }

    // Lets the message loop run until the condition holds; false when it still does not after
    // a generous bound.
    template <typename Condition>
    static bool waitFor (Condition condition)
    {
        for (int round = 0; round < 1500 && ! condition(); ++round)
            pumpMessages (20);

        return condition();
    }

    // TCP sockets of this process with this port at one end: the relay's listener, and the
    // connections of the media engine to it.
    static int openSocketsOnPort (int port)
    {
        const auto ours = socketInodes();
        std::ifstream table ("/proc/net/tcp");
        std::string line;
        int count = 0;

        while (std::getline (table, line))
        {
            auto fields = juce::StringArray::fromTokens (juce::String (line), " ", {});
            fields.removeEmptyStrings();

            if (fields.size() < 10 || ! fields[1].containsChar (':'))
                continue;

            const auto localPort = fields[1].fromLastOccurrenceOf (":", false, false).getHexValue32();
            const auto remotePort = fields[2].fromLastOccurrenceOf (":", false, false).getHexValue32();
            if ((localPort == port || remotePort == port) && ours.contains (fields[9]))
                ++count;
        }

        return count;
    }

    // The inodes of the sockets among this process's open files.
    static juce::StringArray socketInodes()
    {
        juce::StringArray inodes;

        for (const auto& entry : juce::File ("/proc/self/fd").findChildFiles (juce::File::findFilesAndDirectories, false))
        {
            char target[128] = {};
            const juce::String link (::readlink (entry.getFullPathName().toRawUTF8(), target, sizeof (target) - 1) > 0 ? target : "");
            if (link.startsWith ("socket:["))
                inodes.add (link.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false));
        }

        return inodes;
    }

    static int portOf (const juce::URL& url)
    {
        return url.toString (false).fromLastOccurrenceOf (":", false, false).getIntValue();
    }

    TestBackend backend;
    ApiClient owner { backend.baseUrl() };
    // The sources' clock runs with the real one, ahead by what a test adds here.
    std::atomic<juce::int64> clockOffset { 0 };
};

} // namespace krd::test
