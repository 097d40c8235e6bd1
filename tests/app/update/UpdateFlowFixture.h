#pragma once

#include "app/look/LocalText.h"
#include "tests/support/InstallationRoots.h"
#include "tests/support/MainComponentTestAccess.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TestBackend.h"
#include "tests/support/TestUpdateChannel.h"
#include "tests/support/UiEvents.h"
#include "tests/support/UniqueTemporaryFolder.h"
#include "tests/support/settings/TestBuildSettings.h"

#include <gtest/gtest.h>

namespace krd::test
{

// Stands in for the running application: it notes the request to quit instead of quitting.
class QuitRecorder : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override    { return "KRD Software Center"; }
    const juce::String getApplicationVersion() override { return "0.2.5"; }
    bool moreThanOneInstanceAllowed() override          { return true; }
    void initialise (const juce::String&) override      {}
    void shutdown() override                            {}
    void systemRequestedQuit() override                 { quitRequested = true; }

    bool quitRequested = false;
};

/** The window's update flow against a test channel on the local backend. This program is built
    with test settings that name the backend as the maker's hosts and carry the channel's test
    key, so the window checks and downloads exactly as the product does (allowLocal false).
*/
class UpdateFlow : public ::testing::Test
{
protected:
    static constexpr const char* channelPath = "/wp-content/uploads/krd-center/updates/";

    UpdateFlow()
    {
        setTestBuildSettings ({ "127.0.0.1:" + juce::String (backend.port()),
                                "localhost:" + juce::String (backend.port()), channel.publicKey() });
    }

    ~UpdateFlow() override
    {
        setTestBuildSettings ({ "127.0.0.1", "localhost", {} });
        folder.deleteRecursively();
    }

    void SetUp() override
    {
        ASSERT_TRUE (backend.isRunning()) << backend.startFailure();
        ASSERT_TRUE (channel.isReady());
    }

    juce::String channelUrl (const juce::String& name) const
    {
        return "https://127.0.0.1:" + juce::String (backend.port()) + channelPath + name;
    }

    // A stand-in installer that notes in the update folder that it ran.
    juce::File makeInstaller (const juce::String& name, int paddingBytes = 0) const
    {
        const auto file = folder.getChildFile ("published").getChildFile (name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("#!/bin/sh\necho ran > '" + updateFolder().getChildFile ("ran").getFullPathName() + "'\n# "
                                  + juce::String::repeatedString ("x", paddingBytes) + "\n",
                              false, false, "\n");
        return file;
    }

    void publish (const juce::String& version, const juce::File& installer)
    {
        channel.publish (backend.updateChannelFolder(), version, channelUrl (installer.getFileName()), installer);
    }

    juce::File updateFolder() const { return home.getChildFile (".config/KRD Software Center/Updates"); }

    std::vector<RecordedRequest> requestsFor (const juce::String& name) const
    {
        std::vector<RecordedRequest> matching;

        for (auto& request : backend.requests())
            if (request.path == juce::String (channelPath) + name)
                matching.push_back (request);

        return matching;
    }

    static bool waitFor (const std::function<bool()>& condition)
    {
        for (int round = 0; round < 1500 && ! condition(); ++round)
            pumpMessages (10);

        return condition();
    }

    static juce::String text (MainComponentTestAccess& probe, const char* spanish, const char* english)
    {
        return localText (probe.isSpanish(), spanish, english);
    }

    TestBackend backend;
    TestUpdateChannel channel;
    juce::File folder { makeUniqueTemporaryFolder ("krd-update-flow-") };
    // The update folder lies in the user's application data, under a home of the test's own.
    juce::File home { folder.getChildFile ("home") };
    ScopedVariable homeVariable { "HOME", home.getFullPathName() };
    ScopedVariable apiUrl { "KRD_CENTER_API_URL", backend.baseUrl() };
    InstallationRoots roots;
};

} // namespace krd::test
