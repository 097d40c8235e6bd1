/*
 * Scripts backend replies and checks the status, JSON and error text that ApiClient::request makes
 * of them. A table row builds its reply when its test runs, the fixture's client then requests the
 * scripted path, and the rest of the row is compared with the response. The status passes through
 * unchanged, while the error text depends on both status and body. A separate test covers a
 * certificate for another host name, where the exchange ends before any reply.
 */
#include "tests/services/backend/ApiClientFixture.h"

namespace krd::test
{
namespace
{

struct ReplyCase
{
    const char* label;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    TestReply (*reply)();
    int expectedStatus;
    juce::String expectedError;
    // False also stands for a void value, for which getDynamicObject gives null.
    bool expectsObject;
};

class ApiClientReplies : public ApiClientTest,
                         public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P (ApiClientReplies, GiveStatusJsonAndErrorText)
{
    const auto& param = GetParam();
    backend->script ("/club", param.reply());

    const auto response = client->request ("GET", "/club", {});

    // A refused body does not hide the status: oneByteTooMany expects 200 together with an error,
    // so a caller that looks at the status alone would take it for a success.
    EXPECT_EQ (response.status, param.expectedStatus);
    EXPECT_EQ (response.error, param.expectedError);
    EXPECT_EQ (response.json.getDynamicObject() != nullptr, param.expectsObject);
}

// Outranks the server error text: htmlError has status 500, yet expects this message and not
// "Error del servidor (500).".
const juce::String notJson ("La API no ha devuelto JSON valido. El backend puede no estar instalado.");

// The size limit is 1048576 bytes inclusive, so 1048577 is refused. Without a Content-Length the
// 3000000 bytes can only be caught while reading. The number 12345678901234567890 is above the
// signed 64-bit maximum, 9223372036854775807. In truncatedBody the header promises 9000 bytes but
// little more than 5000 arrive, which counts as an interruption and not as bad JSON.
INSTANTIATE_TEST_SUITE_P (Replies, ApiClientReplies, ::testing::Values (
    ReplyCase { "ok", [] { return TestReply().withJson (makeObject ({ { "active", true } })); }, 200, {}, true },
    ReplyCase { "exactlyTheLimit", [] { return TestReply().withBodySize (1048576); }, 200, {}, true },
    ReplyCase { "oneByteTooMany", [] { return TestReply().withBodySize (1048577); }, 200, "Respuesta demasiado grande.", false },
    ReplyCase { "tooManyWithoutLength", [] { return TestReply().withBodySize (3000000).withoutContentLength(); }, 200, "Respuesta demasiado grande.", false },
    ReplyCase { "notFoundWithoutMessage", [] { return TestReply().withStatus (404).withMessage ({}); }, 404, "Error del servidor (404).", true },
    ReplyCase { "forbiddenWithMessage", [] { return TestReply().withStatus (403).withMessage (juce::String::fromUTF8 ("Suscripción caducada")); },
                403, juce::String::fromUTF8 ("Suscripción caducada"), true },
    ReplyCase { "numericMessage", [] { return TestReply().withStatus (500).withJson (makeObject ({ { "message", 42 } })); }, 500, "42", true },
    ReplyCase { "redirectIsNotFollowed", [] { return TestReply().withStatus (302).withHeader ("Location", "https://example.com/").withJson (makeObject ({})); },
                302, "Error del servidor (302).", true },
    ReplyCase { "arrayBody", [] { return TestReply().withBody ("[1, 2, 3]").withContentType ("application/json"); }, 200, notJson, false },
    ReplyCase { "htmlError", [] { return TestReply().withStatus (500).withBody ("<html>Fatal error</html>"); }, 500, notJson, false },
    ReplyCase { "emptyBody", [] { return TestReply().withStatus (200).withBody ({}); }, 200, notJson, false },
    // Texts JUCE's parser cannot take safely: nesting that would overflow the stack, numbers that
    // would overflow its integers. Refused before parsing, they are simply not JSON.
    ReplyCase { "nestedToTheLimit", [] { return TestReply().withBody (juce::String::repeatedString ("[", 1048576)).withContentType ("application/json"); },
                200, notJson, false },
    ReplyCase { "nestedUnauthorised", [] { return TestReply().withStatus (403).withBody ("{\"message\": " + juce::String::repeatedString ("[", 100000)); },
                403, notJson, false },
    ReplyCase { "twentyDigitInteger", [] { return TestReply().withBody (R"({"expires_at": 12345678901234567890, "message": "x"})"); },
                200, notJson, false },
    ReplyCase { "hugeExponent", [] { return TestReply().withStatus (500).withBody (R"({"message": "x", "load": 1e6666666666})"); },
                500, notJson, false },
    ReplyCase { "truncatedBody", [] { return TestReply().withJson (makeObject ({ { "pad", juce::String::repeatedString ("x", 5000) } })).withContentLength (9000); },
                200, "La solicitud se interrumpio o agoto su tiempo.", false }),
    [] (const auto& info) { return std::string (info.param.label); });

// The backend's misnamed port has a certificate from the trusted test CA for another host name.
TEST_F (ApiClientTest, RefusesAServerWhoseCertificateNamesAnotherHost)
{
    ApiClient misnamed (backend->misnamedUrl (TestBackend::apiBasePath));
    const auto response = misnamed.request ("GET", "/library", makeObject ({ { "platform", "windows" } }));

    EXPECT_EQ (response.status, 0);
    EXPECT_EQ (response.error, "No se pudo conectar con TOLVAK. Comprueba la conexion y el backend.");
    // Checked before the next request, which does reach the backend and would be recorded.
    EXPECT_TRUE (backend->requests().empty());
    EXPECT_TRUE (client->request ("GET", "/library", {}).error.isEmpty()) << "the same backend under its own name";
}

} // namespace
} // namespace krd::test
