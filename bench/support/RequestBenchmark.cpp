/*
 * Times one list of GETs fetched by the caller's function and by a single curl process, in four
 * settings: the server closing or keeping connections, and curl with or without session IDs. The
 * URLs and curl's config file are made once, so both sides fetch the same addresses in the same
 * order. A failure travels as negative seconds to runPairs, comes back as an empty list and ends
 * as false. The backend's request log is shared by both sides, so nothing else may send requests
 * while curl runs.
 */
#include "bench/support/RequestBenchmark.h"

#include "bench/support/PairedRuns.h"

#include <cstdio>

namespace krd::bench
{

namespace
{
    constexpr int requestCount = 200;
    constexpr int rounds = 7;

    juce::StringArray libraryUrls (const test::TestBackend& backend)
    {
        juce::StringArray urls;

        // n runs from 0 to 199, which makes each URL distinct.
        for (int i = 0; i < requestCount; ++i)
            urls.add (backend.baseUrl() + "/library?platform=windows&n=" + juce::String (i));

        return urls;
    }

    double secondsSince (double startMs)
    {
        return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
    }

    double timeOurs (const juce::StringArray& urls, const OurRequest& request)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();

        // The first failed request abandons the batch, since a shorter batch would pass for a
        // faster one.
        for (auto& url : urls)
            if (! request (url))
                return -1.0;

        return secondsSince (start);
    }

    // Every URL with an output of its own, as `curl -K` reads them.
    juce::File writeCurlConfig (const juce::StringArray& urls)
    {
        auto config = juce::File::createTempFile (".curlrc");
        juce::String text;

        for (auto& url : urls)
            text << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";

        config.replaceWithText (text);
        return config;
    }

    double timeCurlTool (const juce::File& config, const juce::File& caFile, bool resumeSessions, int expectedRequests,
                         const test::TestBackend& backend)
    {
        juce::StringArray command { "curl", "--silent", "--fail", "--cacert", caFile.getFullPathName(),
                                    "-K", config.getFullPathName() };

        // Only curl's side changes here; ours runs the same way in both settings.
        if (! resumeSessions)
            command.add ("--no-sessionid");

        // The log is not cleared between rounds, so curl's share is the growth from this point:
        // with 200 entries before, 400 must follow.
        auto before = backend.requests().size();
        auto start = juce::Time::getMillisecondCounterHiRes();
        juce::ChildProcess curl;
        auto ok = curl.start (command, 0) && curl.waitForProcessToFinish (120000) && curl.getExitCode() == 0;
        // Read after the wait and before the log is checked, so the time covers curl's start and
        // exit but not the counting.
        auto seconds = secondsSince (start);

        // --fail only speaks for the last transfer: count what the server saw.
        return ok && backend.requests().size() == before + (size_t) expectedRequests ? seconds : -1.0;
    }

    bool compareOne (const char* serverText, const char* curlText, bool resumeSessions,
                     test::TestBackend& backend, const juce::StringArray& urls, const juce::File& config,
                     const OurRequest& request)
    {
        auto pairs = runPairs (rounds,
                               [&] { return timeOurs (urls, request); },
                               [&] { return timeCurlTool (config, backend.caFile(), resumeSessions, urls.size(), backend); });
        // Done on failure too, and only after all rounds, because timeCurlTool counts against this
        // log.
        backend.clear();

        if (pairs.empty())
            return false;

        // 1.4 s for the batch is 7 ms per request.
        auto perRequestMs = [] (double seconds) { return seconds * 1000.0 / requestCount; };
        std::printf ("  %-28s curl %-16s ours %6.3f s (%5.2f ms/request), curl %6.3f s (%5.2f ms/request), ratio %.3f\n",
                     serverText, curlText, medianOurs (pairs), perRequestMs (medianOurs (pairs)),
                     medianTheirs (pairs), perRequestMs (medianTheirs (pairs)), medianRatio (pairs));
        std::fflush (stdout);
        return true;
    }
}

bool compareWithCurl (const juce::String& title, test::TestBackend& backend, const OurRequest& request)
{
    const auto urls = libraryUrls (backend);
    const auto config = writeCurlConfig (urls);

    std::printf ("%s: %d sequential GETs in one process, median of %d paired rounds (target: ratio at most 1.0 x curl's default)\n",
                 title.toRawUTF8(), requestCount, rounds);

    auto keepAlive = [&backend]
    {
        backend.script ("/library", test::TestReply().withJson (juce::JSON::parse ("{\"products\":[]}")).keepingAlive());
    };

    // The comma runs keepAlive() just before its comparison, and only if the earlier ones passed.
    // It is repeated for the last one because compareOne ends with backend.clear().
    auto ok = compareOne ("server closes connections:", "default,", true, backend, urls, config, request)
           && compareOne ("server closes connections:", "--no-sessionid,", false, backend, urls, config, request)
           && (keepAlive(), compareOne ("server keeps them alive:", "default,", true, backend, urls, config, request))
           && (keepAlive(), compareOne ("server keeps them alive:", "--no-sessionid,", false, backend, urls, config, request));

    // Reached on failure as well, since the result waits in ok.
    config.deleteFile();
    return ok;
}

} // namespace krd::bench
