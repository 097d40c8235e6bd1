// Sequential GET "/library" requests through ApiClient::request (headers, watchdog thread, body
// cap, JSON parse and catalogue check) against the curl command-line tool fetching the same URLs
// in one process from the same local HTTPS backend.

#include "bench/support/RequestBenchmark.h"
#include "services/backend/ApiClient.h"
#include "services/backend/RequestBody.h"

#include <cstdio>

int main()
{
    krd::test::TestBackend backend;

    if (! backend.isRunning())
    {
        std::fprintf (stderr, "The test backend did not start.\n");
        return 1;
    }

    krd::ApiClient client (backend.baseUrl());
    // The client builds the query from the body, so the request number goes in as "n".
    auto request = [&] (const juce::String& url)
    {
        const auto query = krd::makeObject ({ { "platform", krd::platformName() },
                                              { "n", url.fromLastOccurrenceOf ("&n=", false, false) } });
        const auto response = client.request ("GET", "/library", query);
        return response.status == 200 && response.error.isEmpty();
    };

    if (! krd::bench::compareWithCurl ("GET /library through ApiClient::request", backend, request))
    {
        std::fprintf (stderr, "A request failed.\n");
        return 1;
    }

    return 0;
}
