#include "bench/support/RequestBenchmark.h"

#include "bench/support/PairedRuns.h"
#include "tests/support/TestBackend.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace krd::bench
{

namespace
{
    constexpr int requestCount = 200;
    constexpr int rounds = 7;
    constexpr const char* requestsOption = "--requests";

    juce::StringArray libraryUrls (const test::TestBackend& backend)
    {
        juce::StringArray urls;

        // n runs from 0 to 199, which makes each URL distinct.
        for (int i = 0; i < requestCount; ++i)
            urls.add (backend.baseUrl() + "/library?platform=windows&n=" + juce::String (i));

        return urls;
    }

    int makeRequests (const juce::String& baseUrl, const juce::File& urlFile, const MakeOurRequest& makeRequest)
    {
        const auto request = makeRequest (baseUrl);
        juce::StringArray urls;
        urlFile.readLines (urls);
        urls.removeEmptyStrings();

        for (auto& url : urls)
        {
            if (! request (url))
            {
                std::fprintf (stderr, "our request to %s failed\n", url.toRawUTF8());
                return 1;
            }
        }

        return 0;
    }

    // Every URL with an output of its own, as `curl -K` reads them.
    juce::String curlConfig (const juce::StringArray& urls)
    {
        juce::String text;

        for (auto& url : urls)
            text << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";

        return text;
    }

    /** Both sides are timed the same way: from the start of their process to its end. */
    struct ProcessRound
    {
        const char* name;
        juce::StringArray command;
        const test::TestBackend& backend;

        double operator()() const
        {
            const auto before = backend.requests().size();
            const auto start = juce::Time::getMillisecondCounterHiRes();
            juce::ChildProcess process;
            const auto started = process.start (command, juce::ChildProcess::wantStdErr);
            const auto messages = started ? process.readAllProcessOutput() : juce::String();
            const auto ok = started && process.waitForProcessToFinish (120000) && process.getExitCode() == 0;
            const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

            if (messages.isNotEmpty())
                std::fprintf (stderr, "%s: %s\n", name, messages.trimEnd().toRawUTF8());

            // curl's --fail only speaks for the last transfer: count what the server saw.
            return ok && backend.requests().size() == before + (size_t) requestCount ? seconds : -1.0;
        }
    };

    struct Comparison
    {
        test::TestBackend& backend;
        juce::StringArray ourCommand, curlCommand;

        double compare (const char* serverText, const char* curlText, bool resumeSessions) const
        {
            auto curl = curlCommand;

            if (! resumeSessions)
                curl.add ("--no-sessionid");

            const auto pairs = runPairs (rounds,
                                         { "our process", ProcessRound { "our process", ourCommand, backend } },
                                         { "curl", ProcessRound { "curl", curl, backend } });

            if (pairs.empty())
                return -1.0;

            auto perRequestMs = [] (double seconds) { return seconds * 1000.0 / requestCount; };
            std::printf ("  %-28s curl %-16s ours %6.3f s (%5.2f ms/request), curl %6.3f s (%5.2f ms/request), ratio %.3f\n",
                         serverText, curlText, medianOurs (pairs), perRequestMs (medianOurs (pairs)),
                         medianTheirs (pairs), perRequestMs (medianTheirs (pairs)), medianRatio (pairs));
            std::fflush (stdout);
            return medianRatio (pairs);
        }
    };

    int compareWithCurl (const juce::String& title)
    {
        test::TestBackend backend;

        if (! backend.isRunning())
        {
            std::fprintf (stderr, "The test backend did not start.\n");
            return 1;
        }

        const auto folder = test::makeUniqueTemporaryFolder ("krd-bench-requests-");
        const auto urls = libraryUrls (backend);
        const auto urlFile = folder.getChildFile ("urls.txt");
        const auto config = folder.getChildFile ("curlrc");
        urlFile.replaceWithText (urls.joinIntoString ("\n"));
        config.replaceWithText (curlConfig (urls));

        const Comparison comparison { backend,
                                      { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                        requestsOption, backend.baseUrl(), urlFile.getFullPathName() },
                                      { "curl", "--silent", "--show-error", "--fail", "--cacert", backend.caFile().getFullPathName(),
                                        "-K", config.getFullPathName() } };

        std::printf ("%s: %d sequential GETs by one fresh process each round on both sides (process start included),"
                     " median of %d paired rounds (target: ratio at most 1.0 x curl's default)\n",
                     title.toRawUTF8(), requestCount, rounds);
        std::fflush (stdout);

        const auto keepAlive = [&backend]
        {
            backend.clear();
            backend.script ("/library", test::TestReply().withJson (juce::JSON::parse ("{\"products\":[]}")).keepingAlive());
        };

        const auto closing = comparison.compare ("server closes connections:", "default,", true);
        const auto closingNoSessionId = comparison.compare ("server closes connections:", "--no-sessionid,", false);
        keepAlive();
        const auto keptAlive = comparison.compare ("server keeps them alive:", "default,", true);
        keepAlive();
        const auto keptAliveNoSessionId = comparison.compare ("server keeps them alive:", "--no-sessionid,", false);
        const auto ok = std::min ({ closing, closingNoSessionId, keptAlive, keptAliveNoSessionId }) >= 0;

        folder.deleteRecursively();

        if (! ok)
        {
            std::fprintf (stderr, "%s: a round failed (see above which side)\n", title.toRawUTF8());
            return 1;
        }

        std::printf ("  headline: %.3f x curl with connections kept alive, %.3f x with every connection closed"
                     " (curl's default, one fresh process against one)\n", keptAlive, closing);
        return 0;
    }
}

int runRequestBenchmark (int argc, char* argv[], const juce::String& title, const MakeOurRequest& makeRequest)
{
    if (argc == 4 && std::strcmp (argv[1], requestsOption) == 0)
        return makeRequests (juce::String::fromUTF8 (argv[2]), juce::File (juce::String::fromUTF8 (argv[3])), makeRequest);

    return compareWithCurl (title);
}

} // namespace krd::bench
