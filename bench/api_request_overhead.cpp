// Sequential GET "/library" requests through ApiClient::request (headers, watchdog thread, body
// cap, JSON parse and catalogue check) against the curl command-line tool fetching the same URLs,
// each side in a fresh process of its own, from the same local HTTPS backend.

#include "bench/support/RequestBenchmark.h"
#include "services/backend/ApiClient.h"
#include "services/backend/RequestBody.h"

#include <memory>

int main (int argc, char* argv[])
{
    return krd::bench::runRequestBenchmark (argc, argv, "GET /library through ApiClient::request", [] (const juce::String& baseUrl)
    {
        auto client = std::make_shared<krd::ApiClient> (baseUrl);

        // The client builds the query from the body, so the request number goes in as "n".
        return krd::bench::OurRequest ([client] (const juce::String& url)
        {
            const auto query = krd::makeObject ({ { "platform", krd::platformName() },
                                                  { "n", url.fromLastOccurrenceOf ("&n=", false, false) } });
            const auto response = client->request ("GET", "/library", query);
            return response.status == 200 && response.error.isEmpty();
        });
    });
}
