#include "services/backend/ApiClient.h"
#include "tests/services/download/TargetFolder.h"
#include "tests/support/TestBackend.h"
#include "tests/support/WineLimits.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace krd
{
namespace
{

using test::TestReply;

// 8 * 1024^3, which needs 64 bits. The limit is inclusive: this size passes the check and one byte
// more is refused.
constexpr juce::int64 eightGiB = 8589934592LL;

// The text for a read that fails; the next one is for a transfer stopped by the abort check. A
// broken connection or a cancel can surface as either, so some tests accept both.
const juce::String interruptedText = "La descarga se interrumpio. Reintenta la instalacion.";
const juce::String abortedText = "Descarga cancelada o interrumpida. Reintenta la instalacion.";

class DownloadToFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (backend.isRunning()) << backend.startFailure();
    }

    juce::Result download (const juce::String& url)
    {
        return client.downloadToFile (url, folder.target(),
                                      [this] (double value) { reports.push_back (value); });
    }

    // Scripts the reply at the server root, outside the API base path, and fetches it by its full
    // URL. The path is the same for every reply, which lets tests recognise a request that went
    // elsewhere.
    juce::Result downloadServed (const TestReply& reply)
    {
        backend.scriptAtRoot ("/files/Setup.exe", reply);
        return download (backend.url ("/files/Setup.exe"));
    }

    // A failure is clean when the text is right, the earlier package is intact and no part file
    // remains. The checks are non-fatal, so one run reports all that went wrong.
    void expectFailedCleanly (const juce::Result& result, const juce::String& text)
    {
        EXPECT_EQ (result.getErrorMessage(), text);
        EXPECT_TRUE (folder.targetUntouched());
        EXPECT_TRUE (folder.partFiles().isEmpty());
    }

    // Gives an empty block when the file cannot be read, which then fails the comparison with the
    // expected bytes.
    juce::MemoryBlock storedTarget() const
    {
        juce::MemoryBlock stored;
        folder.target().loadFileAsData (stored);
        return stored;
    }

    test::TestBackend backend;
    ApiClient client { backend.baseUrl() };
    test::TargetFolder folder;
    std::vector<double> reports;
};

// Most URLs carry the address of the running backend, so a request that slipped past the check
// could turn up in its log. The empty progress list shows that the refusal comes before the first
// report.
TEST_F (DownloadToFileTest, RefusesUrlsThatAreNotPlainHttpsWithoutConnecting)
{
    const juce::String hostAndPort = "127.0.0.1:" + juce::String (backend.port());
    // Besides wrong schemes the list has URLs without a host, one with only a port, and relative
    // and empty text. A line break in the path could start a header line of its own in the
    // request, and a space would split the request line.
    const juce::String urls[] = {
        "http://" + hostAndPort + "/files/Setup.exe",
        "ftp://" + hostAndPort + "/files/Setup.exe",
        "https://",
        "https:///files/Setup.exe",
        "https://:" + juce::String (backend.port()) + "/files/Setup.exe",
        "https://" + hostAndPort + "/files/Setup.exe\r\nX-Injected: 1",
        "https://" + hostAndPort + "/files/Set up.exe",
        "files/Setup.exe",
        "",
    };

    for (const auto& url : urls)
        expectFailedCleanly (download (url), juce::String::fromUTF8 ("La descarga requiere una URL HTTPS válida."));

    EXPECT_TRUE (backend.requests().empty());
    EXPECT_TRUE (reports.empty());
}

TEST_F (DownloadToFileTest, DownloadsAPackageWithTheSchemeInCapitals)
{
    auto package = folder.makePackage ("Setup.exe", 300000);
    juce::MemoryBlock expected;
    package.loadFileAsData (expected);

    auto result = downloadServed (TestReply().withFile (package));
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    EXPECT_EQ (storedTarget(), expected);
    EXPECT_TRUE (folder.partFiles().isEmpty());
    // The first report is 0.0 because the length is known; without a length it would be -1.0.
    EXPECT_EQ (reports.front(), 0.0);
    EXPECT_EQ (reports.back(), 1.0);

    // Skips the first and last report. Writing the bound as i + 1 < size avoids the wrap-around
    // that size() - 1 would give on an empty list. Values in between stay at 0.99 or below, so 1.0
    // can only mean that the download has finished.
    for (size_t i = 1; i + 1 < reports.size(); ++i)
        EXPECT_TRUE (reports[i] >= 0.0 && reports[i] <= 0.99) << reports[i];

    backend.clear();
    backend.scriptAtRoot ("/files/Setup.exe", TestReply().withFile (package));
    // The URL is put together by hand to get the scheme in capitals. Clearing the backend
    // beforehand lets the next line expect exactly one request.
    EXPECT_TRUE (download ("HTTPS://127.0.0.1:" + juce::String (backend.port()) + "/files/Setup.exe").wasOk());
    EXPECT_EQ (backend.requests().size(), 1u);
}

// The session belongs to the API, so its token must not travel with the package request: the
// Authorization header has to be empty even while signed in.
TEST_F (DownloadToFileTest, SendsOnlyThePackageHeadersEvenWhenSignedIn)
{
    // Builds a session with a 64-character token that expires one hour from now. The clock gives
    // milliseconds, hence the division before 3600 seconds are added.
    auto signIn = juce::JSON::parse ("{\"token\": \"" + juce::String::repeatedString ("ab", 32) + "\", \"expires_at\": "
                                     + juce::String (juce::Time::currentTimeMillis() / 1000 + 3600) + "}");
    ASSERT_TRUE (client.setSession (signIn).wasOk());

    ASSERT_TRUE (downloadServed (TestReply().withFile (folder.makePackage ("Setup.exe", 100))).wasOk());

    auto requests = backend.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].header ("Accept"), "application/octet-stream");
    EXPECT_EQ (requests[0].header ("Cache-Control"), "no-store");
    EXPECT_EQ (requests[0].header ("Authorization"), "");

    client.clearSession();
}

// The content type is judged before the success status: a 204 with a page type gives the "page"
// text, while a 204 without a type gives the "HTTP 204" text in the next test. Without this check
// a login page served with status 200 would be stored as the installer.
TEST_F (DownloadToFileTest, RefusesPagesInsteadOfPackages)
{
    // The rows cover a type with parameters, a "+json" suffix and capitals, so a plain comparison
    // with a few fixed strings would not pass.
    const char* types[] = { "text/html; charset=UTF-8", "application/json", "application/problem+json",
                            "application/xml", "TEXT/PLAIN" };
    const int statuses[] = { 200, 204 };

    for (auto status : statuses)
    {
        for (auto type : types)
        {
            SCOPED_TRACE (juce::String (status) + " " + type);
            backend.clear();

            expectFailedCleanly (downloadServed (TestReply().withStatus (status).withBody ("<html>login</html>").withContentType (type)),
                                 "El servidor ha devuelto una pagina en lugar del instalador. Actualiza la biblioteca y reintenta.");
        }
    }
}

// Only a 200 counts as a complete package. Other success codes are refused even with a body,
// redirects are not followed, and error codes show the server's message or, if there is none to
// show, a text with the status.
TEST_F (DownloadToFileTest, JudgesTheReplyStatus)
{
    struct Case
    {
        TestReply reply;
        juce::String text;
    };

    const Case cases[] = {
        { TestReply().withStatus (204).withoutContentType(),
          "El servidor no ha devuelto el instalador completo (HTTP 204)." },
        { TestReply().withStatus (206).withFile (folder.makePackage ("part.bin", 100)),
          "El servidor no ha devuelto el instalador completo (HTTP 206)." },
        { TestReply().withStatus (302).withHeader ("Location", backend.url ("/files/Other.exe")).withoutContentType(),
          "El ticket redirige a otra URL. Solicita un ticket HTTPS directo al servidor." },
        { TestReply().withStatus (403).withMessage (juce::String::fromUTF8 ("Tu licencia no incluye este paquete.")),
          juce::String::fromUTF8 ("Tu licencia no incluye este paquete.") },
        { TestReply().withStatus (404).withMessage (""),
          "Error al descargar el instalador (HTTP 404)." },
        { TestReply().withStatus (500).withBody ("<html><body>Internal error</body></html>").withContentType ("text/html"),
          "Error al descargar el instalador (HTTP 500)." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        backend.clear();
        // The redirect's destination really exists, so a client that followed it would succeed and
        // also leave a request for the other path in the log checked below.
        backend.scriptAtRoot ("/files/Other.exe", TestReply().withFile (folder.makePackage ("Other.exe", 100)));

        expectFailedCleanly (downloadServed (c.reply), c.text);

        for (const auto& request : backend.requests())
            EXPECT_EQ (request.path, "/files/Setup.exe");
    }
}

// The opening of the page takes 9 characters and the padding 40000, so a cut at 32768 falls inside
// the padding string and leaves a broken object. The result is the status text, not "late".
TEST_F (DownloadToFileTest, ReadsAtMost32KiBOfAnErrorPage)
{
    // The message sits beyond the first 32768 bytes, so it is never parsed.
    auto page = "{\"pad\": \"" + juce::String::repeatedString ("x", 40000) + "\", \"message\": \"late\"}";

    expectFailedCleanly (downloadServed (TestReply().withStatus (500).withBody (page).withContentType ("application/json")),
                         "Error al descargar el instalador (HTTP 500).");
}

// Runs a function on a thread with the 1 MiB stack that Windows gives its threads by default.
class SmallStackThread : public juce::Thread
{
public:
    // The second argument of the base class is the stack size in bytes.
    explicit SmallStackThread (std::function<void()> work) : juce::Thread ("small stack", 1024 * 1024), job (std::move (work)) {}

    void run() override { job(); }

private:
    std::function<void()> job;
};

// Each page must be turned down as a whole: three of them hold a readable message "x", and the
// user still gets the status text. The nested pages also must not exhaust the stack; with 32768
// open brackets on 1 MiB, a parser that recursed on each would have just 32 bytes per level.
TEST_F (DownloadToFileTest, AnErrorPageTheJsonGuardRefusesGivesTheStatusText)
{
    struct Case
    {
        int status;
        juce::String page;
    };

    // All pages fit in the first 32768 bytes, so it is their content that gets them refused and
    // not the cut. The long id has 21 digits, more than a 64-bit integer can hold, and the
    // exponent in the last row is far beyond the range of a double.
    const Case cases[] = {
        { 500, juce::String::repeatedString ("[", 32768) },
        { 403, "{\"message\": \"x\", \"deep\": " + juce::String::repeatedString ("[", 30000) },
        { 403, R"({"message": "x", "id": 123456789012345678901})" },
        { 429, R"({"message": "x", "retry": 1e6666666666})" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.page.substring (0, 60));
        backend.clear();
        // juce::Result has no public default constructor, so it starts as a success. Should the
        // worker leave it that way, the text comparison below fails.
        juce::Result result = juce::Result::ok();

        SmallStackThread worker ([&] { result = downloadServed (TestReply().withStatus (c.status).withBody (c.page)
                                                                           .withContentType ("application/json")); });
        ASSERT_TRUE (worker.startThread());
        // The worker writes to result by reference, so it must have ended before result is read.
        ASSERT_TRUE (worker.waitForThreadToExit (60000));

        expectFailedCleanly (result, "Error al descargar el instalador (HTTP " + juce::String (c.status) + ").");
    }
}

// With no length there is no fraction to compute: -1.0 marks the unknown size at the start, and
// the next report is the final 1.0.
TEST_F (DownloadToFileTest, WithoutContentLengthReportsOnlyStartAndEnd)
{
    auto package = folder.makePackage ("Setup.exe", 200000);

    ASSERT_TRUE (downloadServed (TestReply().withFile (package).withoutContentLength()).wasOk());

    EXPECT_EQ (reports, (std::vector<double> { -1.0, 1.0 }));
    EXPECT_EQ (folder.target().getSize(), 200000);
}

// The 8 GiB row is exactly at the limit, so it gets past the size check and fails for its missing
// bytes. With 0 announced, the client may see no body at all or the ten bytes, and each has its
// own text.
TEST_F (DownloadToFileTest, BodyThatDoesNotMatchItsLengthIsRefused)
{
    struct Case
    {
        const char* name;
        int served;
        juce::int64 announced;
        juce::StringArray acceptedTexts;
    };

    // Over HTTP a body cut short is a transport error, which ends the read or trips the abort check.
    const Case cases[] = {
        { "999 of 1000", 999, 1000, { interruptedText, abortedText } },
        { "half of 200000", 100000, 200000, { interruptedText, abortedText } },
        { "8 GiB announced", 10, eightGiB, { interruptedText, abortedText } },
        { "data with 0 announced", 10, 0, { "El servidor ha devuelto una descarga vacia. Reintenta la instalacion.",
                                            "El tamano del instalador no coincide con la descarga." } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        backend.clear();

        auto result = downloadServed (TestReply().withFile (folder.makePackage ("Setup.exe", c.served)).withContentLength (c.announced));

        EXPECT_TRUE (c.acceptedTexts.contains (result.getErrorMessage())) << result.getErrorMessage();
        EXPECT_TRUE (folder.targetUntouched());
        EXPECT_TRUE (folder.partFiles().isEmpty());
    }
}

TEST_F (DownloadToFileTest, BytesBeyondTheAnnouncedLengthAreNeverStored)
{
    auto package = folder.makePackage ("Setup.exe", 1001);
    juce::MemoryBlock announcedPart;
    package.loadFileAsData (announcedPart);
    // Shrinking the block keeps its first 1000 bytes, the only content that may be stored if the
    // download succeeds.
    announcedPart.setSize (1000);

    auto result = downloadServed (TestReply().withFile (package).withContentLength (1000));

    // The HTTP layer may end the body at its announced length; then those 1000 bytes are the package.
    if (result.wasOk())
        EXPECT_EQ (storedTarget(), announcedPart);
    else
        expectFailedCleanly (result, "El tamano del instalador no coincide con la descarga.");

    EXPECT_TRUE (folder.partFiles().isEmpty());
}

// The verdict rests on the announced length alone, as only ten bytes are served. No progress is
// reported, not even the initial 0.0.
TEST_F (DownloadToFileTest, RefusesAnnouncedSizeAboveEightGiBBeforeWriting)
{
    expectFailedCleanly (downloadServed (TestReply().withFile (folder.makePackage ("Setup.exe", 10)).withContentLength (eightGiB + 1)),
                         "El instalador supera el limite de 8 GB.");
    EXPECT_TRUE (reports.empty());
}

// A closed port, a certificate for another host and a certificate from an authority that is not
// trusted all lead to the same text.
TEST_F (DownloadToFileTest, ConnectionFailures)
{
    // Binding to port 0 lets the system pick a free port. The number has to be read before the
    // socket closes; afterwards nothing listens there and a connection is refused.
    juce::StreamingSocket unused;
    ASSERT_TRUE (unused.createListener (0, "127.0.0.1"));
    auto closedPort = unused.getBoundPort();
    unused.close();

    // This second backend offers a valid package, so only the missing trust in its certificate can
    // make the download fail.
    test::TestBackend untrusted;
    backend.trust();
    untrusted.scriptAtRoot ("/files/Setup.exe", TestReply().withFile (folder.makePackage ("Setup.exe", 100)));

    backend.scriptAtRoot ("/files/Setup.exe", TestReply().withFile (folder.makePackage ("Setup.exe", 100)));

    for (const auto& url : { "https://127.0.0.1:" + juce::String (closedPort) + "/files/Setup.exe",
                             backend.misnamedUrl ("/files/Setup.exe") })
    {
        SCOPED_TRACE (url);
        expectFailedCleanly (download (url), "No se pudo conectar con el servidor de descargas.");
    }

    EXPECT_TRUE (backend.requests().empty()) << "a certificate for another host is refused before the request";

    // Placed here and not at the top, so that the cases above still run under Wine.
    KRD_SKIP_UNDER_WINE ("Wine's chain engine reads the root store once per process, so its backends share one CA");
    expectFailedCleanly (download (untrusted.url ("/files/Setup.exe")), "No se pudo conectar con el servidor de descargas.");
}

// A package behind interim replies arrives whole; the interim headers (a page's type, say) do
// not count.
TEST_F (DownloadToFileTest, InterimRepliesBeforeThePackageAreSkipped)
{
    KRD_SKIP_UNDER_WINE ("Wine's WinINet passes over a 100 reply but takes a 103 reply for the final one");

    // On the final reply this type would get the package refused as a page, so success shows that
    // the headers of the 103 were dropped.
    juce::StringPairArray hints;
    hints.set ("Content-Type", "text/html");
    auto package = folder.makePackage ("Setup.exe", 5000);
    juce::MemoryBlock expected;
    package.loadFileAsData (expected);

    auto result = downloadServed (TestReply().precededBy (100).precededBy (103, hints).withFile (package));
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (storedTarget(), expected);
}

TEST_F (DownloadToFileTest, CancelledClientDoesNotConnect)
{
    client.cancel();

    expectFailedCleanly (download (backend.url ("/files/Setup.exe")), "Descarga cancelada.");
    EXPECT_TRUE (backend.requests().empty());
}

// The server sends half of the 400000 bytes and then stalls for 30 seconds. The test allows 10
// seconds after the cancel, so ending in time means that the cancel broke the wait and not that
// the stall ran out.
TEST_F (DownloadToFileTest, CancelAbortsADownloadInFlight)
{
    KRD_SKIP_UNDER_WINE (test::wineIgnoresCancel);

    auto package = folder.makePackage ("Setup.exe", 400000);
    backend.scriptAtRoot ("/files/Setup.exe", TestReply().withFile (package).stallingAfter (200000, 30.0));

    // The download blocks its caller, so it runs on another thread while this one cancels. The
    // future's destructor waits for that thread, which keeps the fixture alive for it even if an
    // assertion ends the test early.
    auto running = std::async (std::launch::async, [this] { return download (backend.url ("/files/Setup.exe")); });

    // Bytes on disk mean the transfer is under way and now stalled.
    for (int i = 0; i < 1000 && folder.partFiles().isEmpty(); ++i)
        juce::Thread::sleep (10);

    ASSERT_FALSE (folder.partFiles().isEmpty());
    client.cancel();

    ASSERT_EQ (running.wait_for (std::chrono::seconds (10)), std::future_status::ready) << "download did not end";
    auto result = running.get();

    // Which text appears depends on whether the failing read or the abort check notices the cancel
    // first.
    const juce::StringArray abortTexts { interruptedText, abortedText };
    EXPECT_TRUE (abortTexts.contains (result.getErrorMessage())) << result.getErrorMessage();
    EXPECT_TRUE (folder.targetUntouched());
    EXPECT_TRUE (folder.partFiles().isEmpty());
}

} // namespace
} // namespace krd
