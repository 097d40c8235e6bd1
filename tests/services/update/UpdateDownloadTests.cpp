/*
 * Downloads a generated installer from a scripted loopback backend and checks what downloadUpdate
 * leaves on disk, reports as progress and returns as an error. For each test the fixture writes a
 * source file, derives the signed release data from it and names a target in a second temporary
 * folder. A test then scripts a reply for the installer path with serve(), runs download() and
 * inspects the target and its ".partial" sibling. The reply has to be scripted before the download
 * starts, since the request goes out within that call. The refusals assert exact Spanish texts, so
 * a reworded message in the downloader breaks these tests.
 */
#include "services/update/UpdateDownload.h"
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

// The last part of installerPath repeats this name, and the target has to carry it in the same
// letter case: a lower-case copy of it is refused below.
const juce::String installerName ("KRDSoftwareCenter-0.2.6.exe");
const juce::String installerPath ("/wp-content/uploads/krd-center/updates/KRDSoftwareCenter-0.2.6.exe");

// GoogleTest creates a new fixture object for each test, so the two temporary folders below are
// fresh every time, while the backend comes from the base class.
class UpdateDownload : public SharedBackendTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the release address below is built from the backend.
        SharedBackendTest::SetUp();
        installer = makeFile (source.getChildFile (installerName), 200000, 3);
        // The release describes the file just written, so makeFile has to run before this; cases
        // that need a wrong size or content serve another file and leave the release alone.
        release = TestUpdateChannel::releaseOf ("0.2.6", backend->url (installerPath), installer);
    }

    void TearDown() override
    {
        source.deleteRecursively();
        updates.deleteRecursively();
    }

    // Fills the file with a repeatable pattern, so equal size and seed give equal files. The i /
    // 251 term shifts the pattern from one run of 251 bytes to the next: with seed 3, byte 251 is
    // 753 + 1 = 754, stored as its low byte 0xf2. Missing parent folders are created and an
    // existing file is replaced.
    static juce::File makeFile (const juce::File& file, int size, int seed)
    {
        juce::MemoryBlock bytes ((size_t) size);
        for (int i = 0; i < size; ++i)
            static_cast<char*> (bytes.getData())[i] = (char) (i * seed + i / 251);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    void serve (TestReply reply) { backend->scriptAtRoot (installerPath, reply); }

    // Passes allowLocal as true, because the backend's address is on loopback and would be refused
    // otherwise.
    juce::Result download (std::function<void (double)> progress = {}, UpdateCancel* cancel = nullptr)
    {
        return downloadUpdate (release, target, std::move (progress), cancel, true);
    }

    // Has to match the temporary name the downloader uses beside the target; the checks that
    // nothing is left behind look only here.
    juce::File partial() const { return target.getSiblingFile (installerName + ".partial"); }

    juce::File source { makeUniqueTemporaryFolder ("krd-update-source-") };
    juce::File updates { makeUniqueTemporaryFolder ("krd-update-target-") };
    // Initialised from updates, so it must stay declared after it. Its parent folders are not
    // created here, which lets a test see whether a refused download made them.
    juce::File target { updates.getChildFile ("KRD Software Center/Updates").getChildFile (installerName) };
    juce::File installer;
    UpdateInfo release;
};

TEST_F (UpdateDownload, TheVerifiedInstallerTakesItsPlaceBeforeProgressReachesOne)
{
    serve (TestReply().withFile (installer));
    std::vector<double> reports;
    bool inPlaceAtOne = false;

    // The callback looks at the disk at the moment 1.0 is reported, which shows that the file was
    // already moved into place then and not just by the time the call returned.
    const auto result = download ([&] (double fraction)
    {
        reports.push_back (fraction);
        if (fraction >= 1.0)
            inPlaceAtOne = target.existsAsFile() && ! partial().exists();
    });

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_TRUE (target.hasIdenticalContentTo (installer));
    EXPECT_FALSE (partial().exists());
    ASSERT_GE (reports.size(), 2u);
    EXPECT_EQ (reports.back(), 1.0);
    EXPECT_TRUE (inPlaceAtOne);
    EXPECT_TRUE (std::is_sorted (reports.begin(), reports.end()));
    // Together with the sorted order this proves that 1.0 is reported exactly once, as the last
    // value.
    EXPECT_LT (reports[reports.size() - 2], 1.0);

    const auto requests = backend->requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].header ("Accept"), "application/octet-stream");
    EXPECT_EQ (requests[0].header ("Cache-Control"), "no-store");
}

TEST_F (UpdateDownload, DestinationsAndAddressesAreRefusedBeforeConnecting)
{
    // Differs from the permitted target in letter case alone, so the name comparison has to be
    // case-sensitive even where the file system is not.
    const auto lowerCaseTarget = target.getSiblingFile (installerName.toLowerCase());
    EXPECT_EQ (downloadUpdate (release, lowerCaseTarget, {}, nullptr, true).getErrorMessage(),
               juce::String::fromUTF8 ("Destino de actualización no autorizado."));

    EXPECT_EQ (downloadUpdate (release, target, {}, nullptr, false).getErrorMessage(),
               juce::String::fromUTF8 ("Destino de actualización no autorizado.")) << "loopback without allowLocal";

    // Only the host changes; the file name at the end of the address still fits the target, so the
    // address itself must cause the refusal.
    auto elsewhere = release;
    elsewhere.url = "https://attacker.example/" + installerName;
    EXPECT_EQ (downloadUpdate (elsewhere, target, {}, nullptr, true).getErrorMessage(),
               juce::String::fromUTF8 ("Destino de actualización no autorizado."));

    // A refusal leaves no trace: no request was sent and the target's folder was not created.
    EXPECT_TRUE (backend->requests().empty());
    EXPECT_FALSE (target.getParentDirectory().exists());
}

TEST_F (UpdateDownload, TheByteCountIsBoundToTheSignedSize)
{
    struct Case { const char* name; TestReply reply; const char* error; };
    // With the same seed these files are the installer plus one byte (200001) and minus one byte
    // (199999), so the contents agree up to the point where the lengths part.
    const auto longer = makeFile (source.getChildFile ("longer.bin"), (int) release.sizeBytes + 1, 3);
    const auto shorter = makeFile (source.getChildFile ("shorter.bin"), (int) release.sizeBytes - 1, 3);

    // A wrong announced length is told apart from a wrong number of received bytes, hence the
    // different messages. Without a length only counting can find the error. The 206 reply carries
    // the whole installer and is still refused, so the status alone decides there.
    const Case cases[] = {
        { "length + 1 announced", TestReply().withFile (installer).withContentLength (release.sizeBytes + 1),
          "El tamaño servido no coincide con el manifiesto firmado." },
        { "one byte too many without a length", TestReply().withFile (longer).withoutContentLength(),
          "El instalador supera el tamaño firmado." },
        { "one byte short without a length", TestReply().withFile (shorter).withoutContentLength(),
          "Descarga incompleta." },
        { "cut short of its length", TestReply().withFile (shorter).withContentLength (release.sizeBytes),
          "Descarga incompleta." },
        { "404", TestReply().withStatus (404).withMessage ("Gone"), "No se pudo descargar el instalador oficial." },
        { "206", TestReply().withStatus (206).withFile (installer), "No se pudo descargar el instalador oficial." },
    };

    for (auto& c : cases)
    {
        // All six cases script the same path, so each one starts from a cleared backend.
        backend->clear();
        serve (c.reply);
        std::vector<double> reports;
        EXPECT_EQ (download ([&reports] (double f) { reports.push_back (f); }).getErrorMessage(),
                   juce::String::fromUTF8 (c.error)) << c.name;
        EXPECT_FALSE (partial().exists()) << c.name;
        EXPECT_FALSE (target.exists()) << c.name;
        // Progress may have run before the error, but a failed download must not report
        // completion, even when the signed number of bytes had arrived before the surplus one.
        EXPECT_TRUE (reports.empty() || reports.back() < 1.0) << c.name;
    }
}

TEST_F (UpdateDownload, ADigestMismatchKeepsTheOlderInstaller)
{
    const auto older = makeFile (target, 1234, 5);
    // The comparison needs a second copy, because the file at the target is the one that might be
    // changed.
    const auto olderCopy = makeFile (source.getChildFile ("older-copy.bin"), 1234, 5);
    // Has the signed size but seed 9 instead of 3, so the byte count passes and only the digest
    // can refuse it.
    const auto tampered = makeFile (source.getChildFile ("tampered.bin"), (int) release.sizeBytes, 9);
    serve (TestReply().withFile (tampered));

    EXPECT_EQ (download().getErrorMessage(),
               juce::String::fromUTF8 ("El SHA-256 del instalador no coincide con el manifiesto firmado."));
    EXPECT_TRUE (target.hasIdenticalContentTo (olderCopy));
    EXPECT_FALSE (partial().exists());
}

TEST_F (UpdateDownload, AStalePartialFileIsRemovedFirst)
{
    // Were these 5000 bytes kept, the finished file would hold 205000 bytes instead of 200000.
    makeFile (partial(), 5000, 11);
    serve (TestReply().withFile (installer));

    // An output stream appends to a file that exists: left in place, it would spoil the digest.
    const auto result = download();

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_TRUE (target.hasIdenticalContentTo (installer));
    EXPECT_FALSE (partial().exists());
}

TEST_F (UpdateDownload, ACancelStopsTheDownloadAlsoInAStalledRead)
{
    UpdateCancel cancelled;
    // Cancelled before the call, so the download must fail although a complete reply is waiting.
    cancelled.cancel();
    serve (TestReply().withFile (installer));
    EXPECT_FALSE (download ({}, &cancelled).wasOk());
    EXPECT_FALSE (partial().exists());

    KRD_SKIP_UNDER_WINE (wineIgnoresCancel);
    backend->clear();
    // The server stops halfway, after 100000 of 200000 bytes, so the download can only end early
    // through the cancel or a time-out; the message checked below tells which.
    serve (TestReply().withFile (installer).stallingAfter (100000));
    UpdateCancel cancel;
    std::atomic<bool> bytesArrived { false };

    // Cancels from another thread once progress shows that data is flowing, because this thread is
    // blocked in the download. The flag is atomic as two threads share it.
    std::thread canceller ([&]
    {
        while (! bytesArrived)
            juce::Thread::sleep (5);
        cancel.cancel();
    });

    const auto result = download ([&bytesArrived] (double) { bytesArrived = true; }, &cancel);
    canceller.join();

    EXPECT_EQ (result.getErrorMessage(), "Descarga cancelada.");
    EXPECT_FALSE (partial().exists());
    EXPECT_FALSE (target.exists());
}

} // namespace
} // namespace krd::test
