// Package download benchmark: a 1 GiB package over loopback TLS, served by nginx, stored by
// ApiClient::downloadToFile and, for comparison, by the curl tool from the same server.
// Prints both throughputs, their ratio and the growth of our peak resident memory.
// Targets: at least 0.95 x curl, less than 8 MiB of growth.

#include "services/backend/ApiClient.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
    constexpr juce::int64 packageSize = 1LL << 30;
    constexpr int rounds = 5;

    bool run (const juce::StringArray& command, int timeoutMs = 120000)
    {
        juce::ChildProcess process;
        return process.start (command, 0) && process.waitForProcessToFinish (timeoutMs)
            && process.getExitCode() == 0;
    }

    bool makeCertificates (const juce::File& work)
    {
        auto path = [&] (const char* name) { return work.getChildFile (name).getFullPathName(); };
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

        return run (makeCa) && run (makeRequest) && run (sign);
    }

    int freeLoopbackPort()
    {
        juce::StreamingSocket probe;
        return probe.createListener (0, "127.0.0.1") ? probe.getBoundPort() : -1;
    }

    bool writeNginxConfig (const juce::File& work, const juce::File& root, int port)
    {
        auto text = juce::File (KRD_SOURCE_DIR).getChildFile ("bench/package_download_nginx.conf").loadFileAsString()
                        .replace ("@WORK@", work.getFullPathName())
                        .replace ("@ROOT@", root.getFullPathName())
                        .replace ("@PORT@", juce::String (port));
        return text.isNotEmpty() && work.getChildFile ("nginx.conf").replaceWithText (text);
    }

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
        return out.openedOk() && out.setPosition (packageSize - 1) && out.writeByte (1);
    }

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

    struct Measurement
    {
        double seconds = 0;
        juce::int64 rssGrowthKb = 0;
    };

    bool timeCurl (const juce::String& url, const juce::File& ca, const juce::File& target, Measurement& measured)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        auto ok = run ({ "curl", "--silent", "--fail", "--cacert", ca.getFullPathName(),
                         "--output", target.getFullPathName(), url });
        measured.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        return ok && target.getSize() == packageSize;
    }

    bool timeOurs (const juce::String& url, const juce::File& target, Measurement& measured)
    {
        krd::ApiClient client ("https://127.0.0.1");
        double lastProgress = 0;

        resetPeakResidentMemory();
        auto baselineKb = statusKilobytes ("VmRSS");
        auto start = juce::Time::getMillisecondCounterHiRes();
        auto result = client.downloadToFile (url, target, [&] (double value) { lastProgress = value; });
        measured.seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        measured.rssGrowthKb = statusKilobytes ("VmHWM") - baselineKb;

        if (result.failed())
            std::printf ("downloadToFile failed: %s\n", result.getErrorMessage().toRawUTF8());

        return result.wasOk() && lastProgress == 1.0 && target.getSize() == packageSize;
    }

    double mibPerSecond (const Measurement& m)
    {
        return (double) packageSize / (1024.0 * 1024.0) / m.seconds;
    }

    const Measurement& fastest (const std::vector<Measurement>& runs)
    {
        return *std::min_element (runs.begin(), runs.end(),
                                  [] (auto& a, auto& b) { return a.seconds < b.seconds; });
    }

    // Memory-backed when possible: disk write-back would swamp the difference being measured.
    juce::File downloadsFolder (const juce::File& work)
    {
        juce::File shared ("/dev/shm");
        return (shared.isDirectory() ? shared : work).getNonexistentChildFile ("krd-bench-downloads", {}, false);
    }

    // Alternates the two clients, so that neither always meets a warmer page cache.
    bool measureRounds (const juce::String& url, const juce::File& ca, const juce::File& target,
                        std::vector<Measurement>& curlRuns, std::vector<Measurement>& ourRuns)
    {
        target.getParentDirectory().createDirectory();

        for (int round = 0; round < rounds; ++round)
        {
            Measurement curl, ours;

            if (! (timeCurl (url, ca, target, curl) && target.deleteFile()
                   && timeOurs (url, target, ours) && target.deleteFile()))
                return false;

            curlRuns.push_back (curl);
            ourRuns.push_back (ours);
        }

        return true;
    }

    void printReport (const std::vector<Measurement>& curlRuns, const std::vector<Measurement>& ourRuns)
    {
        auto curlSpeed = mibPerSecond (fastest (curlRuns));
        auto ourSpeed = mibPerSecond (fastest (ourRuns));
        auto peakGrowthKb = std::max_element (ourRuns.begin(), ourRuns.end(),
                                              [] (auto& a, auto& b) { return a.rssGrowthKb < b.rssGrowthKb; })->rssGrowthKb;

        std::printf ("package download, 1 GiB over loopback TLS (nginx), best of %d\n", rounds);
        std::printf ("  curl:            %8.1f MiB/s\n", curlSpeed);
        std::printf ("  downloadToFile:  %8.1f MiB/s\n", ourSpeed);
        std::printf ("  ratio:           %8.3f x curl (target >= 0.95)\n", ourSpeed / curlSpeed);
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
        std::vector<Measurement> curlRuns, ourRuns;
        auto downloads = downloadsFolder (work);
        auto ok = measureRounds (url, ca, downloads.getChildFile ("package.zip"), curlRuns, ourRuns);
        downloads.deleteRecursively();

        nginx.kill();
        nginx.waitForProcessToFinish (5000);

        if (! ok)
        {
            std::printf ("a download failed\n");
            return 1;
        }

        printReport (curlRuns, ourRuns);
        return 0;
    }
}

int main()
{
    auto work = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("krd-bench-download-", {}, false);
    work.createDirectory();

    auto status = benchmark (work);

    work.deleteRecursively();
    return status;
}
