#pragma once

#include "tests/app/tasks/DownloadSandbox.h"
#include "tests/support/MainComponentTestAccess.h"

#include <gtest/gtest.h>

namespace krd::test
{

// One package entry of a downloads reply.
juce::var packageEntry (const juce::String& fileName, const juce::String& url, const juce::String& version);

// A downloads reply listing the entries, with "platform" set unless it is empty.
juce::var downloadsReply (const juce::Array<juce::var>& entries, const juce::String& platform = "windows");

// A headless main component on the catalogue library, talking to the sandbox's backend, with
// Spanish texts; downloads are started the way the card buttons start them.
class DownloadTaskTest : public ::testing::Test
{
protected:
    void SetUp() override;

    int indexOf (const juce::String& slug);
    ProductRecord& record (const juce::String& slug);

    // Writes a ZIP of these bundles, serves it and returns its URL.
    juce::String serveBundles (const juce::StringArray& bundleNames, const juce::String& version);

    // Starts the download as a card button does and lets the task run to its end.
    void download (const juce::String& slug, bool downloadOnly, bool viaClub);
    void waitUntilIdle();

    juce::String status();
    juce::StringArray requestedPaths() const;
    juce::Array<juce::File> filesIn (const juce::File& folder) const;

    static juce::String apiPath (const juce::String& path);

    DownloadSandbox sandbox;
    MainComponent component { false };
    MainComponentTestAccess probe { component };
};

// A download task of an account whose membership is active, with package tickets offered on the
// paths that hand them out.
class MemberDownloadTest : public DownloadTaskTest
{
protected:
    void SetUp() override;

    // The membership state reply, again after the backend was cleared.
    void activateMembership();

    // Offers one package of the bundle on the path, with this ticket URL; once, or every time.
    void offerTicket (const juce::String& path, const juce::String& bundle, const juce::String& version,
                      const juce::String& ticketUrl, bool once);

    // Serves a package of the bundle and offers its ticket; returns the ticket URL.
    juce::String offerBundle (const juce::String& path, const juce::String& bundle, const juce::String& version,
                              bool once, bool schemeInCapitals = false);

    static juce::String withSchemeInCapitals (const juce::String& url);
};

} // namespace krd::test
