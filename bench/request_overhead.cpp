// Sequential GET "/library" requests through the platform's HTTP stream, against the curl
// command-line tool fetching the same URLs in one process from the same local HTTPS backend.
// The Python backend bounds both.

#include "bench/support/RequestBenchmark.h"
#include "platform/HttpStream.h"

#include <cstdio>

namespace
{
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

    if (! krd::bench::compareWithCurl ("GET /library over HttpStream", backend, getLibrary))
    {
        std::fprintf (stderr, "A request failed.\n");
        return 1;
    }

    return 0;
}
