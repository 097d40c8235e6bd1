/*
 * Checks that the client validates the product list of "/library" and of no other path tried here.
 * The same invalid list is served from two paths, and only the library request reports it. A
 * failed check adds an error but leaves the status and the parsed JSON for the caller.
 */
#include "tests/services/backend/ApiClientFixture.h"

namespace krd::test
{
namespace
{

// Well-formed JSON that breaks a rule of the catalogue: two products share one slug.
const char* const duplicateSlugs = R"({"products": [{"slug": "vela"}, {"slug": "vela"}]})";

TEST_F (ApiClientTest, LibraryReplyFailingTheCheckKeepsStatusAndJson)
{
    backend->script ("/library", TestReply().withJson (juce::JSON::parse (duplicateSlugs)));

    const auto response = client->request ("GET", "/library", makeObject ({ { "platform", platformName() } }));

    EXPECT_EQ (response.status, 200);
    EXPECT_EQ (response.error, "El catalogo contiene productos invalidos.");
    EXPECT_EQ (response.json["products"].size(), 2);
}

TEST_F (ApiClientTest, OnlyTheLibraryReplyIsChecked)
{
    backend->script ("/club", TestReply().withJson (juce::JSON::parse (duplicateSlugs)));

    const auto response = client->request ("GET", "/club", {});

    EXPECT_EQ (response.status, 200);
    EXPECT_TRUE (response.error.isEmpty()) << response.error;
}

TEST_F (ApiClientTest, LibraryErrorStatusReportsTheServerErrorNotTheCheck)
{
    // The server sends no message of its own, so the client has to make its error text from the
    // status code.
    backend->script ("/library", TestReply().withStatus (503).withMessage ({}));

    const auto response = client->request ("GET", "/library", {});

    EXPECT_EQ (response.status, 503);
    EXPECT_EQ (response.error, "Error del servidor (503).");
}

} // namespace
} // namespace krd::test
