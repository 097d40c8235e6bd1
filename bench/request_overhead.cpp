// Time of sequential GET "/library" requests through the platform's HTTP stream, against the
// curl command-line tool on the same local HTTPS backend. The Python backend bounds both.

#include "bench/support/RequestBenchmark.h"
#include "platform/HttpStream.h"
#include "tests/support/TestBackend.h"

#include <cstdio>

namespace
{
    constexpr int requestCount = 200;

    bool getLibrary (const juce::String& url)
    {
        krd::HttpRequest request;
        request.url = url;
        request.extraHeaders = "Accept: application/json\r\n";

        auto stream = krd::createHttpStream (request);

        if (! stream->connect() || stream->getStatusCode() != 200)
            return false;

        char block[8192];

        while (stream->read (block, sizeof (block)) > 0)
        {
        }

        return ! stream->isError();
    }
}

int main()
{
    krd::test::TestBackend backend;

    if (! backend.isRunning())
    {
        std::fprintf (stderr, "The test backend did not start.\n");
        return 1;
    }

    auto url = backend.baseUrl() + "/library?platform=windows";
    auto ours = krd::bench::timeSequentialRequests (requestCount, [&url] { return getLibrary (url); });
    auto curl = krd::bench::timeCurlTool (requestCount, url, backend.caFile());

    if (ours < 0.0 || curl < 0.0)
    {
        std::fprintf (stderr, "A request failed (ours %s, curl %s).\n", ours < 0.0 ? "failed" : "ok", curl < 0.0 ? "failed" : "ok");
        return 1;
    }

    krd::bench::printComparison ("GET /library over HttpStream", requestCount, ours, curl);
    return 0;
}
