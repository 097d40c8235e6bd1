#include "tests/app/tasks/DownloadTaskFixture.h"

#include "tests/app/tasks/BundlePackage.h"
#include "tests/support/UiEvents.h"

namespace krd::test
{

juce::var packageEntry (const juce::String& fileName, const juce::String& url, const juce::String& version)
{
    // The returned var takes shared ownership of the object, so the plain new needs no delete.
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("filename", fileName);
    entry->setProperty ("url", url);
    entry->setProperty ("version", version);
    return entry;
}

juce::var downloadsReply (const juce::Array<juce::var>& entries, const juce::String& platform)
{
    auto* reply = new juce::DynamicObject();
    reply->setProperty ("downloads", entries);

    // An empty platform leaves the property out altogether instead of sending an empty text.
    if (platform.isNotEmpty())
        reply->setProperty ("platform", platform);

    return reply;
}

void DownloadTaskTest::SetUp()
{
    ASSERT_TRUE (sandbox.backend.isRunning()) << sandbox.backend.startFailure();
    probe.isSpanish() = true;
}

int DownloadTaskTest::indexOf (const juce::String& slug)
{
    const auto& products = probe.products();

    for (size_t i = 0; i < products.size(); ++i)
        if (products[i].info.slug == slug)
            return (int) i;

    ADD_FAILURE() << "no product " << slug;
    return -1;
}

ProductRecord& DownloadTaskTest::record (const juce::String& slug)
{
    // For an unknown slug indexOf() returns -1, which becomes a huge size_t, so at() throws
    // instead of handing out an invalid reference. The reference points into the window's own
    // list, so changes made through it reach the window.
    return probe.products().at ((size_t) indexOf (slug));
}

juce::String DownloadTaskTest::serveBundles (const juce::StringArray& bundleNames, const juce::String& version)
{
    const auto package = sandbox.packageFile ("package.zip");
    EXPECT_TRUE (writeBundleZip (package, bundleNames, version));
    return sandbox.serve (package);
}

void DownloadTaskTest::download (const juce::String& slug, bool downloadOnly, bool viaClub)
{
    probe.startDownload (indexOf (slug), downloadOnly, viaClub);
    waitUntilIdle();
}

void DownloadTaskTest::waitUntilIdle()
{
    // A bound against a hang, not a measured time.
    for (int i = 0; i < 6000 && probe.busy(); ++i)
        pumpMessages (20);

    // Ends only this function on failure; the calling test goes on to its own checks.
    ASSERT_FALSE (probe.busy());
    // One more round lets messages still queued when the window stopped being busy take effect
    // before the test looks.
    pumpMessages (20);
}

juce::String DownloadTaskTest::status()
{
    return probe.statusLabel().getText();
}

juce::StringArray DownloadTaskTest::requestedPaths() const
{
    juce::StringArray paths;

    // The query is appended only if there is one, giving "/club" but
    // "/club/downloads?product=...", so tests can compare whole requests.
    for (const auto& request : sandbox.backend.requests())
        paths.add (request.path + (request.query.isEmpty() ? juce::String() : "?" + request.query));

    return paths;
}

juce::Array<juce::File> DownloadTaskTest::filesIn (const juce::File& folder) const
{
    return folder.findChildFiles (juce::File::findFiles, true, "*");
}

juce::String DownloadTaskTest::apiPath (const juce::String& path)
{
    return juce::String (TestBackend::apiBasePath) + path;
}

void MemberDownloadTest::SetUp()
{
    DownloadTaskTest::SetUp();
    activateMembership();
}

void MemberDownloadTest::activateMembership()
{
    // A standing reply: it answers every "/club" request until the backend is cleared, after which
    // it must be scripted again.
    sandbox.backend.script ("/club", TestReply().withJson (juce::JSON::parse (R"({"state": "active"})")));
}

void MemberDownloadTest::offerTicket (const juce::String& path, const juce::String& bundle, const juce::String& version,
                                      const juce::String& ticketUrl, bool once)
{
    // The ticket's file name comes from the bundle, while the served file is called "package.zip".
    // The stored download takes the ticket's name.
    auto reply = TestReply().withJson (downloadsReply ({ packageEntry (bundle + ".zip", ticketUrl, version) }));
    sandbox.backend.script (path, once ? reply.once() : reply);
}

juce::String MemberDownloadTest::offerBundle (const juce::String& path, const juce::String& bundle, const juce::String& version,
                                              bool once, bool schemeInCapitals)
{
    const auto served = serveBundles ({ bundle }, version);
    const auto ticket = schemeInCapitals ? withSchemeInCapitals (served) : served;
    offerTicket (path, bundle, version, ticket, once);
    return ticket;
}

juce::String MemberDownloadTest::withSchemeInCapitals (const juce::String& url)
{
    return "HTTPS" + url.fromFirstOccurrenceOf ("https", false, true);
}

} // namespace krd::test
