#include "tests/app/tasks/DownloadTaskFixture.h"

#include "tests/app/tasks/BundlePackage.h"
#include "tests/support/UiEvents.h"

namespace krd::test
{

juce::var packageEntry (const juce::String& fileName, const juce::String& url, const juce::String& version)
{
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

    if (platform.isNotEmpty())
        reply->setProperty ("platform", platform);

    return reply;
}

void DownloadTaskTest::SetUp()
{
    ASSERT_TRUE (sandbox.backend.isRunning());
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

    ASSERT_FALSE (probe.busy());
    pumpMessages (20);
}

juce::String DownloadTaskTest::status()
{
    return probe.statusLabel().getText();
}

juce::StringArray DownloadTaskTest::requestedPaths() const
{
    juce::StringArray paths;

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

} // namespace krd::test
