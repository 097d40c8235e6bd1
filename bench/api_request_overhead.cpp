// Time of sequential GET "/library" requests through ApiClient::request (headers, watchdog
// thread, body cap, JSON parse and catalogue check) against the curl command-line tool on the
// same local HTTPS backend.

#include "bench/support/RequestBenchmark.h"
#include "services/backend/ApiClient.h"
#include "services/backend/RequestBody.h"
#include "tests/support/TestBackend.h"

#include <cstdio>

namespace
{
    constexpr int requestCount = 200;
}

int main()
{
    krd::test::TestBackend backend;

    if (! backend.isRunning())
    {
        std::fprintf (stderr, "The test backend did not start.\n");
        return 1;
    }

    krd::ApiClient client (backend.baseUrl());
    const auto query = krd::makeObject ({ { "platform", krd::platformName() } });

    auto ours = krd::bench::timeSequentialRequests (requestCount, [&]
    {
        const auto response = client.request ("GET", "/library", query);
        return response.status == 200 && response.error.isEmpty();
    });

    auto curl = krd::bench::timeCurlTool (requestCount, backend.baseUrl() + "/library?platform=windows", backend.caFile());

    if (ours < 0.0 || curl < 0.0)
    {
        std::fprintf (stderr, "A request failed (ours %s, curl %s).\n", ours < 0.0 ? "failed" : "ok", curl < 0.0 ? "failed" : "ok");
        return 1;
    }

    krd::bench::printComparison ("GET /library through ApiClient::request", requestCount, ours, curl);
    return 0;
}
