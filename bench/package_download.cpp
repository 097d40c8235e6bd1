// Package download benchmark: a 1 GiB package over loopback TLS, served by nginx, stored by
// ApiClient::downloadToFile and, for comparison, by the curl tool from the same server, both
// writing to disk in the downloads folder the program uses. Paired alternating rounds (ours,
// curl, ours, curl...), each run ending once the file is synced to disk; prints the medians, the
// median of the rounds' ratios and the growth of our peak resident memory.
// Targets: at least 0.95 x curl's speed, less than 8 MiB of growth.

#include "bench/support/PairedRuns.h"
#include "services/backend/ApiClient.h"
#include "services/download/DownloadsFolder.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    // 2 to the power 30 bytes, which is 1,024 MiB. Both sides check the stored file against this
    // exact size.
    constexpr juce::int64 packageSize = 1LL << 30;
    constexpr int rounds = 7;

    bool run (const juce::StringArray& command, int timeoutMs = 120000)
    {
        juce::ChildProcess process;
        const auto started = process.start (command, juce::ChildProcess::wantStdErr);
        const auto messages = started ? process.readAllProcessOutput() : juce::String();
        const auto ok = started && process.waitForProcessToFinish (timeoutMs) && process.getExitCode() == 0;

        if (! ok)
            std::fprintf (stderr, "failed: %s\n%s", command.joinIntoString (" ").toRawUTF8(), messages.toRawUTF8());

        return ok;
    }

    // Makes a throwaway authority and a server certificate signed by it, so that both clients can
    // verify the local server in the normal way.
    bool makeCertificates (const juce::File& work)
    {
        auto path = [&] (const char* name) { return work.getChildFile (name).getFullPathName(); };
        // Shared by both key pairs. -nodes stores the keys without a passphrase; with one, openssl
        // and later nginx would stop to ask for it.
        const juce::StringArray curve { "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes" };

        juce::StringArray makeCa { "openssl", "req", "-x509" };
        makeCa.addArray (curve);
        makeCa.addArray ({ "-keyout", path ("ca.key"), "-out", path ("ca.pem"), "-days", "2", "-subj", "/CN=KRD Bench CA",
                           "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign" });

        juce::StringArray makeRequest { "openssl", "req" };
        makeRequest.addArray (curve);
        makeRequest.addArray ({ "-keyout", path ("server.key"), "-out", path ("server.csr"), "-subj", "/CN=127.0.0.1" });

        work.getChildFile ("server.ext").replaceWithText ("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\n"
                                                          "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n");
        const juce::StringArray sign { "openssl", "x509", "-req", "-in", path ("server.csr"), "-CA", path ("ca.pem"),
                                       "-CAkey", path ("ca.key"), "-CAcreateserial", "-days", "2",
                                       "-out", path ("server.pem"), "-extfile", path ("server.ext") };

        // The order matters: signing needs the authority's key and certificate and the server's
        // request, and && stops at the first step that fails.
        return run (makeCa) && run (makeRequest) && run (sign);
    }

    // Port 0 lets the system choose a free port. The probe closes when the function returns, which
    // releases the port for nginx; -1 means that none could be had.
    int freeLoopbackPort()
    {
        juce::StreamingSocket probe;
        return probe.createListener (0, "127.0.0.1") ? probe.getBoundPort() : -1;
    }

    // Fills the three placeholders of the template. A template that cannot be read comes back as
    // empty text, which makes this return false.
    bool writeNginxConfig (const juce::File& work, const juce::File& root, int port)
    {
        auto text = juce::File (KRD_SOURCE_DIR).getChildFile ("bench/package_download_nginx.conf").loadFileAsString()
                        .replace ("@WORK@", work.getFullPathName())
                        .replace ("@ROOT@", root.getFullPathName())
                        .replace ("@PORT@", juce::String (port));
        return text.isNotEmpty() && work.getChildFile ("nginx.conf").replaceWithText (text);
    }

    // Starting the process does not mean that it accepts connections yet. Each of the 100 attempts
    // takes at most about 100 ms to connect and 50 ms of pause, so this gives up after roughly 15
    // seconds.
    bool waitUntilListening (int port)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            juce::StreamingSocket socket;

            if (socket.connect ("127.0.0.1", port, 100))
                return true;

            juce::Thread::sleep (50);
        }

        return false;
    }

    // Sparse, so reading it costs the server next to nothing.
    bool makePackage (const juce::File& file)
    {
        juce::FileOutputStream out (file);
        // Writing one byte at offset 1,073,741,823 makes the file exactly 1 GiB long without
        // storing the bytes before it.
        return out.openedOk() && out.setPosition (packageSize - 1) && out.writeByte (1);
    }

    // Reads one number from the kernel's status text: a line like "VmRSS:   20480 kB" gives 20480,
    // as parsing stops at the unit. Returns -1 when no line starts with the field.
    juce::int64 statusKilobytes (const char* field)
    {
        auto lines = juce::StringArray::fromLines (juce::File ("/proc/self/status").loadFileAsString());

        for (auto& line : lines)
            if (line.startsWith (field))
                return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

        return -1;
    }

    void resetPeakResidentMemory()
    {
        juce::File ("/proc/self/clear_refs").replaceWithText ("5");
    }

    double secondsSince (double startMs)
    {
        return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
    }

    // Each run ends with the file written out, as the installer that follows needs it.
    bool syncToDisk (const juce::File& file)
    {
        return run ({ "sync", "--data", file.getFullPathName() });
    }

    double timeCurl (const juce::String& url, const juce::File& ca, const juce::File& target)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        auto ok = run ({ "curl", "--silent", "--show-error", "--fail", "--cacert", ca.getFullPathName(),
                         "--output", target.getFullPathName(), url })
               && syncToDisk (target);
        auto seconds = secondsSince (start);
        ok = ok && target.getSize() == packageSize;
        return target.deleteFile() && ok ? seconds : -1.0;
    }

    double timeOurs (const juce::String& url, const juce::File& target, juce::int64& peakGrowthKb)
    {
        krd::ApiClient client ("https://127.0.0.1");
        double lastProgress = 0;

        resetPeakResidentMemory();
        auto baselineKb = statusKilobytes ("VmRSS");
        auto start = juce::Time::getMillisecondCounterHiRes();
        auto result = client.downloadToFile (url, target, [&] (double value) { lastProgress = value; });
        auto ok = result.wasOk() && syncToDisk (target);
        auto seconds = secondsSince (start);
        peakGrowthKb = std::max (peakGrowthKb, statusKilobytes ("VmHWM") - baselineKb);

        if (result.failed())
            std::fprintf (stderr, "downloadToFile failed: %s\n", result.getErrorMessage().toRawUTF8());

        ok = ok && lastProgress == 1.0 && target.getSize() == packageSize;
        return target.deleteFile() && ok ? seconds : -1.0;
    }

    // 1,024 MiB divided by the time: a run of 2 seconds gives 512 MiB/s.
    double mibPerSecond (double seconds)
    {
        return (double) packageSize / (1024.0 * 1024.0) / seconds;
    }

    void printReport (const std::vector<krd::bench::TimedPair>& pairs, juce::int64 peakGrowthKb, const juce::File& folder)
    {
        std::printf ("package download, 1 GiB over loopback TLS (nginx) to %s, median of %d paired rounds\n",
                     folder.getFullPathName().toRawUTF8(), rounds);
        std::printf ("  curl:            %8.1f MiB/s\n", mibPerSecond (krd::bench::medianTheirs (pairs)));
        std::printf ("  downloadToFile:  %8.1f MiB/s\n", mibPerSecond (krd::bench::medianOurs (pairs)));
        // The pairs hold times, while the report speaks of speed, so the ratio is turned over:
        // taking 1.25 times as long as curl prints 0.800.
        std::printf ("  speed ratio:     %8.3f x curl, median of the rounds' ratios (target >= 0.95)\n",
                     1.0 / krd::bench::medianRatio (pairs)); // odd rounds: the median of the inverses
        std::printf ("  peak RSS growth: %8.2f MiB (target < 8)\n", (double) peakGrowthKb / 1024.0);
    }

    int benchmark (const juce::File& work)
    {
        auto root = work.getChildFile ("www");
        auto port = freeLoopbackPort();

        if (! root.createDirectory() || ! makeCertificates (work) || port <= 0
            || ! writeNginxConfig (work, root, port) || ! makePackage (root.getChildFile ("package.zip")))
        {
            std::printf ("setup failed\n");
            return 1;
        }

        juce::ChildProcess nginx;

        if (! nginx.start (juce::StringArray { "nginx", "-p", work.getFullPathName(), "-c",
                                               work.getChildFile ("nginx.conf").getFullPathName() }, 0)
            || ! waitUntilListening (port))
        {
            std::printf ("nginx did not start (%s)\n", work.getChildFile ("error.log").loadFileAsString().toRawUTF8());
            nginx.kill();
            return 1;
        }

        auto ca = work.getChildFile ("ca.pem");
        setenv ("SSL_CERT_FILE", ca.getFullPathName().toRawUTF8(), 1);

        auto url = "https://127.0.0.1:" + juce::String (port) + "/package.zip";
        auto downloads = krd::getDownloadsFolder();
        auto target = downloads.getNonexistentChildFile ("krd-bench-package", ".zip", false);
        juce::int64 peakGrowthKb = 0;
        auto pairs = krd::bench::runPairs (rounds,
                                           { "downloadToFile", [&] { return timeOurs (url, target, peakGrowthKb); } },
                                           { "curl", [&] { return timeCurl (url, ca, target); } });
        target.deleteFile();

        nginx.kill();
        nginx.waitForProcessToFinish (5000);

        if (pairs.empty())
        {
            std::fprintf (stderr, "package download: a download failed (see above which side)\n");
            return 1;
        }

        printReport (pairs, peakGrowthKb, downloads);
        return 0;
    }
}

int main()
{
    auto work = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("krd-bench-download-", {}, false);
    work.createDirectory();

    // The status is held back until the folder, with its keys, certificates and package, has been
    // deleted.
    auto status = benchmark (work);

    work.deleteRecursively();
    return status;
}
