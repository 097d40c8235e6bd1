// Sequential GET "/library" requests through the platform's HTTP stream, against the curl
// command-line tool fetching the same URLs, each side in a fresh process of its own, from the
// same local HTTPS backend. The Python backend bounds both.

#include "bench/support/RequestBenchmark.h"
#include "platform/HttpStream.h"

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

int main (int argc, char* argv[])
{
    return krd::bench::runRequestBenchmark (argc, argv, "GET /library over HttpStream",
                                            [] (const juce::String&) { return krd::bench::OurRequest (getLibrary); });
}
