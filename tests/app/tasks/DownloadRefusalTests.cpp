/*
 * Runs downloads that must end with a message and leave no file behind. Each table row gives a
 * product, a route, the scripted replies and the expected status, and one parameterized test plays
 * them all through the window. The replies can carry the URL of a package that really is served,
 * so a refusal cannot be mistaken for a dead link. The last test bypasses the window and calls the
 * task with a record and a client of its own.
 */
#include "tests/app/tasks/DownloadTaskFixture.h"

#include "app/tasks/DownloadProductTask.h"
#include "services/backend/ApiClient.h"

namespace krd::test
{
namespace
{

// A scripted backend reply; "{url}" in the body stands for the URL of a package that is served.
struct Reply
{
    // Relative to the API base path and without a query, which the backend does not need for a
    // match.
    const char* apiPath;
    int status;
    const char* body;
};

struct Refusal
{
    const char* name;
    const char* slug;
    bool viaClub;
    // More than one is needed where the task asks in steps: the Club route asks "/club" first and
    // goes on to "/club/downloads" only when the membership is active.
    std::vector<Reply> replies;
    const char* expectedStatus;
};

class DownloadRefusal : public DownloadTaskTest,
                        public ::testing::WithParamInterface<Refusal>
{
};

TEST_P (DownloadRefusal, EndsWithItsTextAndDownloadsNothing)
{
    const auto& refusal = GetParam();
    const auto package = sandbox.packageFile ("package.zip");
    package.replaceWithText ("never fetched");
    // Has to come before the replies are scripted, since they embed this URL. The body of
    // FreeProductWithoutPlatform, for example, gets the address of "/files/package-1" in place of
    // "{url}".
    const auto url = sandbox.serve (package);

    for (const auto& reply : refusal.replies)
        sandbox.backend.script (reply.apiPath, TestReply().withStatus (reply.status).withJson (
                                                   juce::JSON::parse (juce::String::fromUTF8 (reply.body).replace ("{url}", url))));

    download (refusal.slug, false, refusal.viaClub);

    EXPECT_EQ (status(), juce::String::fromUTF8 (refusal.expectedStatus));
    // serve() publishes packages below "/files/", so a fetch of the package would show up here
    // even if the file was thrown away afterwards.
    EXPECT_FALSE (requestedPaths().joinIntoString (" ").contains ("/files/"));
    // The search covers subfolders too, so a file left in a product's own folder would also fail
    // the test.
    EXPECT_TRUE (filesIn (sandbox.downloads()).isEmpty());
}

// An empty list ends in the general text unless the reply to the free product brings a message,
// which then wins. The platform matters for krd-ossaly: without it the reply is refused although
// its package could be fetched, whereas the kalbrin_pro replies leave it out and are judged by
// their package alone. In MembershipNotConfirmed the "/club" refusal is already the final text, so
// nothing is scripted for "/club/downloads".
INSTANTIATE_TEST_SUITE_P (
    DownloadTask, DownloadRefusal,
    ::testing::Values (
        Refusal { "FullProductWithoutPackages", "kalbrin_pro", false,
                  { { "/products/kalbrin_pro/downloads", 200, R"({"downloads": []})" } },
                  "No hay un instalador compatible publicado para esta compra." },
        Refusal { "FreeProductWithoutPackagesShowsTheReplysMessage", "krd-ossaly", false,
                  { { "/products/krd-ossaly/downloads", 200,
                      R"({"platform": "windows", "downloads": [], "message": "Ossaly llega pronto."})" } },
                  "Ossaly llega pronto." },
        Refusal { "FreeProductWithoutPackagesOrMessage", "krd-ossaly", false,
                  { { "/products/krd-ossaly/downloads", 200, R"({"platform": "windows", "downloads": []})" } },
                  "No hay un instalador compatible publicado para esta compra." },
        Refusal { "FreeProductWithoutPlatform", "krd-ossaly", false,
                  { { "/products/krd-ossaly/downloads", 200,
                      R"({"downloads": [{"filename": "KRD Ossaly.zip", "url": "{url}"}]})" } },
                  "El servidor devolvio una plataforma incorrecta para Ossaly." },
        Refusal { "PlainHttpTicket", "kalbrin_pro", false,
                  { { "/products/kalbrin_pro/downloads", 200,
                      R"({"downloads": [{"filename": "Kalbrin Pro.zip", "url": "http://127.0.0.1:1/Kalbrin.zip"}]})" } },
                  "El servidor devolvió un paquete no permitido." },
        Refusal { "FileNameThatIsNoPackage", "kalbrin_pro", false,
                  { { "/products/kalbrin_pro/downloads", 200,
                      R"({"downloads": [{"filename": "notes.txt", "url": "{url}"}]})" } },
                  "El servidor devolvió un paquete no permitido." },
        Refusal { "FailedDownloadsRequest", "kalbrin_pro", false,
                  { { "/products/kalbrin_pro/downloads", 500, R"({"message": "Mantenimiento en curso."})" } },
                  "Mantenimiento en curso." },
        Refusal { "MembershipNotConfirmed", "kalbrin_pro", true,
                  { { "/club", 403, R"({"message": "Necesitas una membresía activa."})" } },
                  "Necesitas una membresía activa." },
        Refusal { "MembershipWithoutPackages", "kalbrin_pro", true,
                  { { "/club", 200, R"({"state": "active"})" },
                    { "/club/downloads", 200, R"({"downloads": []})" } },
                  "No hay instalador Club compatible publicado." }),
    [] (const ::testing::TestParamInfo<Refusal>& info) { return std::string (info.param.name); });

// A slug from the server names a folder and a backend path: one that could climb out of
// them is refused before anything is asked or written.
TEST_F (DownloadTaskTest, UnsafeSlugIsRefusedBeforeAnyRequest)
{
    // Built by hand so that the climbing slug reaches the task directly, both as the product to
    // download and as the only entry of the list it is given.
    ProductRecord climbing;
    climbing.info.slug = "../../escape";
    climbing.info.name = "Escape";
    climbing.info.kind = "free";

    ApiClient client (sandbox.backend.baseUrl());
    auto result = DownloadProductTask (climbing, nullptr, true, false, false, { climbing }) (client);

    // This text is shared with the refused packages of the table above, so it does not show at
    // which point the task stopped. The empty request list below does.
    EXPECT_EQ (result.message, juce::String::fromUTF8 ("El servidor devolvió un paquete no permitido."));
    EXPECT_TRUE (result.products.empty());
    EXPECT_TRUE (sandbox.backend.requests().empty());
}

} // namespace
} // namespace krd::test
