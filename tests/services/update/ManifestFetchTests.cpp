/*
 * Fetches update manifests through checkForUpdate from a local test backend and checks the result,
 * the requests that arrived and the text for each kind of failure. The backend and the signing
 * channel are shared by the whole suite, so SetUp clears the folder that earlier tests may have
 * published into. A test publishes a release there or scripts a reply for manifestPath, then calls
 * check with the backend's URL. Refused addresses are judged by the absence of requests as well as
 * by their message.
 */
#include "services/update/UpdateManifest.h"
#include "tests/support/SharedBackendTest.h"
#include "tests/support/TestUpdateChannel.h"
#include "tests/support/UniqueTemporaryFolder.h"
#include "tests/support/WineLimits.h"

#include <gtest/gtest.h>

#include <thread>

namespace krd::test
{
namespace
{

const char* const manifestPath = "/wp-content/uploads/krd-center/updates/stable.json";

class ManifestFetch : public SharedBackendTest
{
protected:
    // The base class prepares the shared backend before the channel is made, and the teardown runs
    // in the opposite order. Hiding the base functions without calling them would leave the
    // backend unprepared.
    static void SetUpTestSuite()
    {
        SharedBackendTest::SetUpTestSuite();
        channel = std::make_unique<TestUpdateChannel>();
    }

    static void TearDownTestSuite()
    {
        channel.reset();
        SharedBackendTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        SharedBackendTest::SetUp();
        // Ends the set-up if the channel cannot sign, since every test needs its key.
        ASSERT_TRUE (channel->isReady());
        backend->updateChannelFolder().deleteRecursively();
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Asks as version 0.2.5, so the 0.2.6 used in these tests counts as newer. The final true
    // admits the local backend's address; the same URL is refused when it is false.
    static UpdateCheckResult check (const juce::String& url)
    {
        return checkForUpdate (url, "0.2.5", channel->publicKey(), true);
    }

    static juce::String manifestUrl() { return backend->url (manifestPath); }

    juce::File makeInstaller (const juce::String& name, int size)
    {
        auto file = folder.getChildFile (name);
        juce::MemoryBlock bytes ((size_t) size);
        // A repeatable pattern: each byte is i × 7 reduced to 8 bits, so index 37 gives 259 and is
        // stored as 3.
        for (int i = 0; i < size; ++i)
            static_cast<char*> (bytes.getData())[i] = (char) (i * 7);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    // A signed manifest of exactly `size` bytes: the envelope's ignored member pads it.
    juce::String manifestOfSize (size_t size)
    {
        const auto installer = makeInstaller ("KRDSetup.exe", 100);
        const auto manifest = channel->manifestOf (TestUpdateChannel::releasePayload ("0.2.6", backend->url ("/files/KRDSetup.exe"), installer));
        // Drops the closing brace and opens one more member, which tail closes again. The filler
        // takes up the rest: with a head of 700 characters and a size of 131072, it is 130370
        // long, and the 2 characters of tail complete the total. Characters stand for bytes here,
        // so the manifest must be ASCII, and size must be at least head plus tail.
        const auto head = manifest.dropLastCharacters (1) + ", \"padding\": \"";
        const auto tail = juce::String ("\"}");
        return head + juce::String::repeatedString ("x", (int) size - head.length() - tail.length()) + tail;
    }

    juce::File folder { makeUniqueTemporaryFolder ("krd-manifest-") };

    // Static because SetUpTestSuite runs before any fixture object exists.
    static inline std::unique_ptr<TestUpdateChannel> channel;
};

TEST_F (ManifestFetch, ThePublishedChannelIsReadAndVerified)
{
    const auto installer = makeInstaller ("KRDSoftwareCenter-0.2.6.exe", 5000);
    const auto installerUrl = backend->url ("/wp-content/uploads/krd-center/updates/KRDSoftwareCenter-0.2.6.exe");
    channel->publish (backend->updateChannelFolder(), "0.2.6", installerUrl, installer);

    const auto result = check (manifestUrl());

    ASSERT_TRUE (result.error.wasOk()) << result.error.getErrorMessage();
    EXPECT_TRUE (result.updateAvailable);
    EXPECT_EQ (result.version, "0.2.6");
    EXPECT_EQ (result.url, installerUrl);
    EXPECT_EQ (result.sha256, sha256OfFile (installer));
    EXPECT_EQ (result.sizeBytes, 5000);
    EXPECT_EQ (result.filename, "KRDSoftwareCenter-0.2.6.exe");

    const auto requests = backend->requests();
    // Exactly one request: a valid manifest is read in one go, and the installer itself is not
    // fetched. The assertion also guards the index used below.
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].header ("Accept"), "application/json");
    EXPECT_EQ (requests[0].header ("Cache-Control"), "no-store");
}

TEST_F (ManifestFetch, RefusedAddressesAreNeverContacted)
{
    const auto port = juce::String (backend->port());
    const juce::String refused[] = {
        "https://127.0.0.1:" + port + manifestPath + "#x",
        "https://user@127.0.0.1:" + port + manifestPath,
        "ftp://127.0.0.1:" + port + manifestPath,
        "https://127.0.0.2:" + port + manifestPath,
    };

    for (auto& url : refused)
        EXPECT_EQ (check (url).error.getErrorMessage(), juce::String::fromUTF8 ("URL de actualización no autorizada.")) << url;

    const auto withoutLocal = checkForUpdate (manifestUrl(), "0.2.5", channel->publicKey(), false);
    EXPECT_EQ (withoutLocal.error.getErrorMessage(), juce::String::fromUTF8 ("URL de actualización no autorizada."));

    // The message alone would not show that the refusal came before any contact.
    EXPECT_TRUE (backend->requests().empty());
}

TEST_F (ManifestFetch, TheBodyMayFillTheCapExactly)
{
    // Each reply serves one request, so the first check gets 131072 bytes (128 × 1024) and the
    // second gets one byte more.
    backend->scriptAtRoot (manifestPath, TestReply().withBody (manifestOfSize (131072)).once());
    backend->scriptAtRoot (manifestPath, TestReply().withBody (manifestOfSize (131073)).once());

    const auto atTheCap = check (manifestUrl());
    EXPECT_TRUE (atTheCap.error.wasOk()) << atTheCap.error.getErrorMessage();
    EXPECT_TRUE (atTheCap.updateAvailable);

    const auto aboveTheCap = check (manifestUrl());
    EXPECT_EQ (aboveTheCap.error.getErrorMessage(), juce::String::fromUTF8 ("Manifiesto de actualización demasiado grande."));
    EXPECT_FALSE (aboveTheCap.updateAvailable);
}

TEST_F (ManifestFetch, EveryFailureOfTheFetchHasItsText)
{
    struct Case { const char* name; TestReply reply; const char* error; };
    // The 302 gives the general failure text, so the redirect is not followed. The reply that is
    // cut short sends 18 bytes and announces 5000. The HTML page arrives complete and is turned
    // down later, by the signature check.
    const Case cases[] = {
        { "404", TestReply().withStatus (404).withMessage ("Not found"), "El canal oficial de actualizaciones aún no está publicado." },
        { "500", TestReply().withStatus (500).withMessage ("Boom"), "No se pudo consultar el canal oficial de actualizaciones." },
        { "302", TestReply().withStatus (302).withHeader ("Location", "https://127.0.0.1/elsewhere"), "No se pudo consultar el canal oficial de actualizaciones." },
        { "cut short", TestReply().withBody ("{\"payload\": \"abc\"}").withContentLength (5000), "Descarga del manifiesto interrumpida." },
        { "not JSON", TestReply().withBody ("<html>maintenance</html>"), "La firma Ed25519 del manifiesto no es válida." },
    };

    for (auto& c : cases)
    {
        // Drops the previous case's script so that it cannot answer this one.
        backend->clear();
        backend->scriptAtRoot (manifestPath, c.reply);
        EXPECT_EQ (check (manifestUrl()).error.getErrorMessage(), juce::String::fromUTF8 (c.error)) << c.name;
    }

    // Nothing listens on the port of a server that has gone.
    int closedPort = 0;
    {
        // The inner scope destroys this backend at its closing brace, which leaves a port number
        // that was in use a moment ago.
        TestBackend gone;
        closedPort = gone.port();
    }
    backend->trust();
    EXPECT_EQ (check ("https://127.0.0.1:" + juce::String (closedPort) + manifestPath).error.getErrorMessage(),
               juce::String::fromUTF8 ("No se pudo conectar con el canal oficial de actualizaciones."));
}

TEST_F (ManifestFetch, ACancelEndsAStalledFetch)
{
    KRD_SKIP_UNDER_WINE (wineIgnoresCancel);

    // Announces 1000 bytes and stops after 10, so the fetch cannot finish by itself.
    backend->scriptAtRoot (manifestPath, TestReply().withBodySize (1000).stallingAfter (10));

    UpdateCancel cancel;
    // The cancel has to come from a second thread, as checkForUpdate blocks this one. The thread
    // holds a reference to cancel and is joined before that object goes out of scope.
    std::thread canceller ([&cancel]
    {
        // Once the server has the request, the stream is watched and waits for the stalled body.
        while (backend->requests().empty())
            juce::Thread::sleep (10);
        cancel.cancel();
    });

    const auto result = checkForUpdate (manifestUrl(), "0.2.5", channel->publicKey(), true, &cancel);
    canceller.join();

    // Any error will do; what matters is that the call returns and offers no update.
    EXPECT_TRUE (result.error.failed());
    EXPECT_FALSE (result.updateAvailable);
}

} // namespace
} // namespace krd::test
