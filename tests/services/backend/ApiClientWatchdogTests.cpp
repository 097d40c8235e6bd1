#include "tests/services/backend/ApiClientFixture.h"
#include "tests/support/WineLimits.h"

#include <chrono>
#include <future>
#include <thread>

namespace krd::test
{
namespace
{

int countThreads()
{
    return juce::File ("/proc/self/task").getNumberOfChildFiles (juce::File::findDirectories);
}

// Exiting threads leave the task list a moment after they were joined.
bool threadCountReturnsTo (int expected)
{
    for (int attempt = 0; attempt < 500 && countThreads() != expected; ++attempt)
        juce::Thread::sleep (10);

    return countThreads() == expected;
}

constexpr auto didNotHang = std::chrono::seconds (60);

// A silent server and a 401 that stalls halfway both end within the client's time limit, and
// the stalled 401 changes nothing. A reply that trickles above the HTTP layer's stall bound for
// 26 s (a whole valid reply, had it been let finish) is cut by the client's own 20 s limit. They
// run at once, so the test waits the limit only once.
TEST_F (ApiClientTest, StalledExchangesEndAndTheirThreadsAreJoined)
{
    KRD_SKIP_UNDER_WINE (wineIgnoresCancel);

    signIn();
    const auto storedBefore = storedSession();
    backend->script ("/club/prices", TestReply().silent (90));
    backend->script ("/club", TestReply().withStatus (401).withBodySize (4000).stallingAfter (100, 90));
    backend->script ("/club/plus/videos", TestReply().withBodySize (5200).tricklingAt (200));
    const auto threadsBefore = countThreads();

    ApiClient silentClient (backend->baseUrl());
    std::packaged_task<ApiResponse()> silentRequest ([&] { return silentClient.request ("GET", "/club/prices", {}); });
    auto silentResponse = silentRequest.get_future();
    std::thread silentThread (std::move (silentRequest));

    ApiClient trickleClient (backend->baseUrl());
    std::packaged_task<ApiResponse()> trickleRequest ([&] { return trickleClient.request ("GET", "/club/plus/videos", {}); });
    auto trickleResponse = trickleRequest.get_future();
    std::thread trickleThread (std::move (trickleRequest));

    const auto started = std::chrono::steady_clock::now();
    const auto stalled = client->request ("GET", "/club", {});
    EXPECT_LT (std::chrono::steady_clock::now() - started, didNotHang);

    const auto silentEnded = silentResponse.wait_for (didNotHang) == std::future_status::ready;
    silentThread.join();
    ASSERT_TRUE (silentEnded);
    const auto silent = silentResponse.get();

    EXPECT_EQ (stalled.status, 401);
    EXPECT_EQ (stalled.error, "La solicitud se interrumpio o agoto su tiempo.");
    EXPECT_EQ (client->getToken(), tokenOf ('a'));
    EXPECT_EQ (storedSession(), storedBefore);

    EXPECT_TRUE (silent.error == "La solicitud se interrumpio o agoto su tiempo."
                 || silent.error == "No se pudo conectar con TOLVAK. Comprueba la conexion y el backend.")
        << silent.error;

    const auto trickleEnded = trickleResponse.wait_for (didNotHang) == std::future_status::ready;
    trickleThread.join();
    ASSERT_TRUE (trickleEnded);
    const auto trickled = trickleResponse.get();
    EXPECT_EQ (trickled.status, 200);
    EXPECT_EQ (trickled.error, "La solicitud se interrumpio o agoto su tiempo.");
    EXPECT_TRUE (trickled.json.isVoid());

    EXPECT_TRUE (threadCountReturnsTo (threadsBefore));
}

TEST_F (ApiClientTest, CancelAbortsTheRequestInFlightAndEveryLaterOne)
{
    KRD_SKIP_UNDER_WINE (wineIgnoresCancel);

    backend->script ("/club", TestReply().silent (90));

    std::packaged_task<ApiResponse()> pending ([this] { return client->request ("GET", "/club", {}); });
    auto response = pending.get_future();
    std::thread worker (std::move (pending));

    for (int attempt = 0; attempt < 1000 && backend->requests().empty(); ++attempt)
        juce::Thread::sleep (10);

    EXPECT_EQ (backend->requests().size(), 1u);
    client->cancel();

    // Well below the HTTP layer's own 15 s bound, so only the cancel can have ended it.
    const auto ended = response.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
    worker.join();
    ASSERT_TRUE (ended);

    const auto aborted = response.get();
    EXPECT_EQ (aborted.status, 0);
    EXPECT_TRUE (aborted.error == "La solicitud se interrumpio o agoto su tiempo."
                 || aborted.error == "No se pudo conectar con TOLVAK. Comprueba la conexion y el backend.")
        << aborted.error;

    EXPECT_EQ (client->request ("GET", "/library", {}).error, "Operacion cancelada.");
    EXPECT_EQ (backend->requests().size(), 1u);
}

} // namespace
} // namespace krd::test
