/*
 * Checks what the client puts on the wire, by reading back the requests that the test backend
 * recorded. For GET the properties of the body object become the query, while POST and DELETE send
 * the body as JSON. The header tests look at the client's own four headers and their order, with
 * and without a session. Each test first asserts that exactly one request was recorded, since it
 * then reads the first entry.
 */
#include "tests/services/backend/ApiClientFixture.h"

namespace krd::test
{
namespace
{

// Puts the query behind a placeholder address so that juce::URL splits and unescapes it. The pairs
// keep the order in which they were sent, which the order check relies on.
juce::StringPairArray decodedQuery (const RecordedRequest& request)
{
    const juce::URL url ("https://host/?" + request.query);
    juce::StringPairArray parameters;

    for (int i = 0; i < url.getParameterNames().size(); ++i)
        parameters.set (url.getParameterNames()[i], url.getParameterValues()[i]);

    return parameters;
}

TEST_F (ApiClientTest, LibraryGetSendsPlatformAsQueryAndParsesTheReply)
{
    const auto response = client->request ("GET", "/library", makeObject ({ { "platform", platformName() } }));

    EXPECT_EQ (response.status, 200);
    EXPECT_TRUE (response.error.isEmpty()) << response.error;
    EXPECT_TRUE (response.json["products"].isArray());

    const auto requests = backend->requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, juce::String (TestBackend::apiBasePath) + "/library");
    EXPECT_EQ (requests[0].query, "platform=windows");
    EXPECT_TRUE (requests[0].body.isEmpty());
}

TEST_F (ApiClientTest, GetQueryKeepsOrderAndEscapesValues)
{
    backend->script ("/club/downloads", TestReply().withJson (makeObject ({})));
    // The & and = would split the value into further parameters if they were sent unescaped; the
    // space and the ñ must survive the escaping too.
    const auto product = juce::String::fromUTF8 ("nembra x&y=ñ");

    client->request ("GET", "/club/downloads", makeObject ({ { "product", product }, { "platform", platformName() }, { "count", 3 } }));

    const auto requests = backend->requests();
    ASSERT_EQ (requests.size(), 1u);
    const auto query = decodedQuery (requests[0]);
    EXPECT_EQ (query.getAllKeys(), juce::StringArray ({ "product", "platform", "count" }));
    EXPECT_EQ (query["product"], product);
    // The number 3 comes back as text, because a query carries no types.
    EXPECT_EQ (query["count"], "3");
}

TEST_F (ApiClientTest, GetWithVoidBodyHasNoQuery)
{
    client->request ("GET", "/library", {});

    const auto requests = backend->requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_TRUE (requests[0].query.isEmpty());
}

struct BodyCase
{
    const char* label;
    const char* method;
    // A plain function pointer, which the lambdas in the table convert to because they capture
    // nothing.
    juce::var (*makeBody)();
    juce::String expectedBody;  // empty: compare as parsed JSON with the body instead
};

class ApiClientBodies : public ApiClientTest,
                        public ::testing::WithParamInterface<BodyCase>
{
};

// Runs every body through a path scripted to answer with an empty object. Depending on the row,
// the recorded body is compared as text or property by property.
TEST_P (ApiClientBodies, AreSentAsOneLineOfJson)
{
    const auto& param = GetParam();
    backend->script ("/auth/echo", TestReply().withJson (makeObject ({})));

    const auto body = param.makeBody();
    client->request (param.method, "/auth/echo", body);

    const auto requests = backend->requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, param.method);
    EXPECT_TRUE (requests[0].query.isEmpty());
    // Must hold for the sign-in row too, whose password contains a line break: JSON has to carry
    // it as an escape.
    EXPECT_FALSE (requests[0].body.containsAnyOf ("\r\n"));

    if (param.expectedBody.isNotEmpty())
    {
        EXPECT_EQ (requests[0].body, param.expectedBody);
        return;
    }

    // Parsing first makes the check independent of how the quotes, the é or the 0.1 were written.
    // The loop goes over the properties of the original body, so each of them must have arrived.
    const auto sent = juce::JSON::parse (requests[0].body);
    for (const auto& property : body.getDynamicObject()->getProperties())
        EXPECT_EQ (sent[property.name], property.value) << property.name.toString();
}

// A void body is sent as "null" here, whereas a GET with a void body sends no query at all.
INSTANTIATE_TEST_SUITE_P (Bodies, ApiClientBodies, ::testing::Values (
    BodyCase { "emptyObject", "POST", [] { return makeObject ({}); }, "{}" },
    BodyCase { "voidBody", "POST", [] { return juce::var(); }, "null" },
    BodyCase { "otherMethod", "DELETE", [] { return makeObject ({}); }, "{}" },
    BodyCase { "signIn", "POST", [] { return makeObject ({ { "identifier", juce::String::fromUTF8 ("josé@example.com") },
                                                           { "password", "a \"quoted\"\nsecret" },
                                                           { "amount", 0.1 } }); }, {} }),
    [] (const auto& info) { return std::string (info.param.label); });

// Our headers, in their order among whatever the HTTP layer adds.
juce::StringArray ourHeaders (const RecordedRequest& request)
{
    const juce::StringArray ours { "Accept", "Content-Type", "Cache-Control", "Authorization" };
    juce::StringArray found;

    // Walks the headers in the order they arrived and matches them without regard to case, but
    // keeps the spelling received. The tests then compare spelling and order exactly.
    for (const auto& name : request.headerNames())
        if (ours.contains (name, true))
            found.add (name);

    return found;
}

TEST_F (ApiClientTest, HeadersWithoutSession)
{
    client->request ("GET", "/library", {});

    const auto requests = backend->requests();
    ASSERT_EQ (requests.size(), 1u);
    // Comparing the whole list also proves that no Authorization header is sent while signed out.
    EXPECT_EQ (ourHeaders (requests[0]), juce::StringArray ({ "Accept", "Content-Type", "Cache-Control" }));
    EXPECT_EQ (requests[0].header ("Accept"), "application/json");
    EXPECT_EQ (requests[0].header ("Content-Type"), "application/json");
    EXPECT_EQ (requests[0].header ("Cache-Control"), "no-store");
}

TEST_F (ApiClientTest, HeadersWithSessionEndInTheBearerToken)
{
    // The same letter is given to tokenOf below, which yields the token expected in the header.
    signIn ('e');

    client->request ("POST", "/auth/logout", makeObject ({}));

    const auto requests = backend->requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (ourHeaders (requests[0]), juce::StringArray ({ "Accept", "Content-Type", "Cache-Control", "Authorization" }));
    EXPECT_EQ (requests[0].header ("Authorization"), "Bearer " + tokenOf ('e'));
    EXPECT_EQ (requests[0].header ("Content-Type"), "application/json");
}

} // namespace
} // namespace krd::test
