#include "tests/services/backend/ApiClientFixture.h"
#include "tests/support/SilentListener.h"
#include "tests/support/WineLimits.h"

namespace krd::test
{
namespace
{

TEST (ApiClientBaseUrl, TrailingSlashesAreTrimmedBeforeTheKeyIsTaken)
{
    // SHA-256 of "https://shop.example/wp-json/krd-center/v1"
    const juce::String expectedKey ("f64822f038986a08251f9d7160ca20409a670cf4c4a491a36bfee142d90d9268");

    for (const auto* given : { "https://shop.example/wp-json/krd-center/v1",
                               "https://shop.example/wp-json/krd-center/v1/",
                               "https://shop.example/wp-json/krd-center/v1///" })
    {
        const ApiClient client (given);
        EXPECT_EQ (client.getBaseUrl(), "https://shop.example/wp-json/krd-center/v1") << given;
        // One key for all three spellings, or a session stored under one would not be found under
        // another.
        EXPECT_EQ (client.getSessionKey(), expectedKey) << given;
        EXPECT_TRUE (client.getToken().isEmpty());
    }
}

struct RefusedTarget
{
    const char* label;
    // Applied inside the test, because the backend's own URL is read only there.
    juce::String (*baseUrl) (const juce::String& backendBase);
    const char* path;
};

class ApiClientRefusedTargets : public ApiClientTest,
                                public ::testing::WithParamInterface<RefusedTarget>
{
};

TEST_P (ApiClientRefusedTargets, AreRefusedWithoutConnecting)
{
    const auto& param = GetParam();
    ApiClient refusing (param.baseUrl (backend->baseUrl()));

    const auto response = refusing.request ("GET", param.path, {});

    EXPECT_EQ (response.status, 0);
    EXPECT_TRUE (response.json.isVoid());
    EXPECT_EQ (response.error, "La API requiere HTTPS y una ruta valida.");
    // The rows that alter just the path still point at the running backend, so a request that
    // slipped through would be listed here.
    EXPECT_TRUE (backend->requests().empty());
}

juce::String sameBase (const juce::String& base)        { return base; }
// URL schemes ignore case by standard, but the client accepts only the lower-case form.
juce::String capitalScheme (const juce::String& base)   { return base.replace ("https://", "HTTPS://"); }
juce::String plainHttp (const juce::String& base)       { return base.replace ("https://", "http://"); }

// In dotsInsideSegment the ".." is part of "a..b" and not a segment of its own, yet it is refused,
// so a check that compares whole segments with ".." would fail this row. Without its leading
// slash, "library" would run into the last part of the base URL, whose trailing slashes are
// trimmed.
INSTANTIATE_TEST_SUITE_P (Targets, ApiClientRefusedTargets, ::testing::Values (
    RefusedTarget { "capitalScheme",     capitalScheme, "/library" },
    RefusedTarget { "plainHttp",         plainHttp,     "/library" },
    RefusedTarget { "noLeadingSlash",    sameBase,      "library" },
    RefusedTarget { "emptyPath",         sameBase,      "" },
    RefusedTarget { "parentSegment",     sameBase,      "/../library" },
    RefusedTarget { "trailingParent",    sameBase,      "/club/.." },
    RefusedTarget { "dotsInsideSegment", sameBase,      "/products/a..b/downloads" }),
    [] (const auto& info) { return std::string (info.param.label); });

TEST_F (ApiClientTest, CancelledClientSendsNothing)
{
    // A cancel lasts: both requests in the loop come after this single call, and the first must
    // not reset it for the second.
    client->cancel();

    for (const auto* method : { "GET", "POST" })
    {
        const auto response = client->request (method, "/library", makeObject ({ { "platform", platformName() } }));
        EXPECT_EQ (response.status, 0);
        EXPECT_EQ (response.error, "Operacion cancelada.");
    }

    EXPECT_TRUE (backend->requests().empty());
}

TEST_F (ApiClientTest, UntrustedCertificateIsRefused)
{
    KRD_SKIP_UNDER_WINE ("Wine's chain engine reads the root store once per process, so its backends share one CA");

    const TestBackend otherBackend; // now only its CA is trusted
    ASSERT_TRUE (otherBackend.isRunning()) << otherBackend.startFailure();

    const auto response = client->request ("GET", "/library", {});

    EXPECT_EQ (response.status, 0);
    EXPECT_EQ (response.error, "No se pudo conectar con TOLVAK. Comprueba la conexion y el backend.");
    EXPECT_TRUE (backend->requests().empty());
}

TEST_F (ApiClientTest, ClosedPortGivesTheConnectText)
{
    // HTTPS with a valid path passes the address check, so the failure has to come from the
    // connection itself.
    ApiClient nowhere ("https://127.0.0.1:" + juce::String (closedPort()) + "/v1");

    const auto response = nowhere.request ("GET", "/library", {});

    EXPECT_EQ (response.status, 0);
    EXPECT_EQ (response.error, "No se pudo conectar con TOLVAK. Comprueba la conexion y el backend.");
}

} // namespace
} // namespace krd::test
