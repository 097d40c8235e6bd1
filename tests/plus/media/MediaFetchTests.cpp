#include "platform/CredentialStore.h"
#include "plus/catalogue/PlusCatalogue.h"
#include "plus/media/MediaAccessReply.h"
#include "plus/media/MediaFetch.h"
#include "plus/media/ThumbnailCheck.h"
#include "services/backend/ApiClient.h"
#include "tests/plus/media/PlusTestVideos.h"
#include "tests/services/backend/SignInReply.h"
#include "tests/support/SharedBackendTest.h"
#include "tests/support/WineLimits.h"

#include <gtest/gtest.h>

#include <chrono>

namespace krd::test
{
namespace
{

using plus::fetchMediaRange;

// Expected texts of fetches that ask for English, which is what false as the last argument
// selects. invalidRequest is the exception: the refusal tests pass true and still expect the
// English sentence.
const juce::String unreachable ("Could not connect to the PLUS library. Check your connection and try again.");
const juce::String noSeeking ("The server does not support video seeking. Check HTTP Range on the hosting.");
const juce::String incompatible ("The server returned an incompatible video response.");
const juce::String invalidRequest ("Invalid media request");

// A grant the scripted replies never check.
MediaAccess scriptedGrant()
{
    // The token has 64 lower-case hex digits, and tokenInCapitals shows that the case matters. The
    // size of 1000 makes 999 the last byte a fetch may ask for, and it has to agree with the
    // "/1000" in the scripted Content-Range headers.
    return { juce::String::repeatedString ("5a", 32), "video/mp4", "h264", 1000, 0 };
}

// Status 206 and the content type of scriptedGrant, so that a case differs from a good answer only
// in what it changes. Cases that need another type chain a further withContentType.
TestReply partialReply (const juce::String& body, const juce::String& contentRange)
{
    return TestReply().withStatus (206).withBody (body).withContentType ("video/mp4")
                      .withHeader ("Content-Range", contentRange);
}

// Signing in is left to grantFor, so tests that use only scripted replies never touch the
// credential store.
class MediaFetch : public SharedBackendTest
{
protected:
    void TearDown() override
    {
        // A null client means the test never signed in and has nothing stored. Otherwise the
        // session would stay in the credential store after the test.
        if (client != nullptr)
            CredentialStore::remove (client->getSessionKey());
    }

    // A grant from the backend's access endpoint, as the media source or a thumbnail job gets it.
    MediaAccess grantFor (const juce::String& videoId, const char* kind = "video")
    {
        // One client serves every grant of a test, so a second call reuses the session. It is
        // built here because only some tests need one.
        if (client == nullptr)
        {
            client = std::make_unique<ApiClient> (backend->baseUrl());
            EXPECT_TRUE (client->setSession (validSignInReply()).wasOk());
        }

        const auto reply = client->request ("POST", "/club/plus/videos/" + videoId + "/access",
                                            makeObject ({ { "kind", kind } }), true);
        MediaAccess access;
        // The current time is passed in seconds, hence the division. EXPECT is used because a
        // GoogleTest ASSERT can't return from a function with a result; after a failed parse the
        // test goes on with whatever access holds.
        EXPECT_TRUE (parseMediaAccess (reply.json, access, juce::Time::currentTimeMillis() / 1000).wasOk())
            << reply.status << " " << reply.error;
        // Drops the access request from the record. Without this, a test that looks at everything
        // the backend received would also find the request made here.
        backend->clear();
        return access;
    }

    // Matches the end of the path because the recorded one starts with the API base path. The
    // order of arrival is kept.
    std::vector<RecordedRequest> mediaRequests() const
    {
        std::vector<RecordedRequest> found;

        for (const auto& request : backend->requests())
            if (request.path.endsWith ("/club/plus/media"))
                found.push_back (request);

        return found;
    }

    // The default range 0 to 9 is inclusive, so it asks for ten bytes, the length of the body
    // "0123456789" and of the header "bytes 0-9/1000" in the reply table.
    plus::MediaChunk fetchScripted (const TestReply& reply, juce::int64 first = 0, juce::int64 last = 9)
    {
        backend->script ("/club/plus/media", reply);
        return fetchMediaRange (backend->baseUrl(), scriptedGrant(), first, last, false);
    }

    std::unique_ptr<ApiClient> client;
};

// The range holds 2096575 - 1048000 + 1 = 1048576 bytes, a full MiB, and starts off a MiB
// boundary. An offset mistake would therefore show in the compared bytes.
TEST_F (MediaFetch, ReadsARangeWithTheFiveHeadersOfTheMediaEndpoint)
{
    const auto grant = grantFor (plusVideos::pattern);

    const auto chunk = fetchMediaRange (backend->baseUrl(), grant, 1048000, 2096575, false);

    EXPECT_EQ (chunk.error, "");
    EXPECT_FALSE (chunk.accessExpired);
    EXPECT_EQ (chunk.data, plusVideos::patternBytes (1048000, 2096575));

    const auto requests = mediaRequests();
    ASSERT_EQ (requests.size(), 1u);
    const auto& request = requests.front();
    EXPECT_EQ (request.method, "GET");
    EXPECT_EQ (request.path, TestBackend::apiBasePath + juce::String ("/club/plus/media"));
    EXPECT_EQ (request.query, "");
    EXPECT_EQ (request.header ("Authorization"), "KRDMedia " + grant.mediaToken);
    EXPECT_EQ (request.header ("Range"), "bytes=1048000-2096575");
    EXPECT_EQ (request.header ("Accept"), "video/mp4");
    EXPECT_EQ (request.header ("Cache-Control"), "no-store");
    EXPECT_EQ (request.header ("Accept-Encoding"), "identity");

    // Keeps the five headers under test and passes over others, which the HTTP layer may add. The
    // joined text also fixes their order, and a header sent twice would appear twice in it.
    juce::StringArray ours;

    for (const auto& name : request.headerNames())
        if (juce::StringArray { "authorization", "range", "accept", "cache-control", "accept-encoding" }.contains (name.toLowerCase()))
            ours.add (name.toLowerCase());

    EXPECT_EQ (ours.joinIntoString (","), "authorization,range,accept,cache-control,accept-encoding");
}

// The backend answers for more ids than these, but its catalogue lists two. The count is asserted
// before indexing, so a shorter list ends the test instead of reading past the vector.
TEST_F (MediaFetch, TheCatalogueOfTheBackendListsItsVideos)
{
    grantFor (plusVideos::clip); // signs the client in
    const auto reply = client->request ("GET", "/club/plus/videos", {});
    std::vector<PlusVideo> videos;

    ASSERT_TRUE (parsePlusCatalogue (reply.json, videos).wasOk());

    ASSERT_EQ (videos.size(), 2u);
    EXPECT_EQ (videos[0].id, plusVideos::clip);
    EXPECT_TRUE (videos[0].thumbnailAvailable);
    EXPECT_EQ (videos[1].id, plusVideos::pattern);
    EXPECT_FALSE (videos[1].thumbnailAvailable);
}

// First and last are both 2999999, the highest index of the 3,000,000 byte video, and exactly one
// byte must come back. The base URL gets three extra slashes, which must not show in the recorded
// path.
TEST_F (MediaFetch, ReadsTheLastByteAlone)
{
    const auto grant = grantFor (plusVideos::pattern);

    const auto chunk = fetchMediaRange (backend->baseUrl() + "///", grant, plusVideos::patternSize - 1,
                                        plusVideos::patternSize - 1, false);

    EXPECT_EQ (chunk.error, "");
    EXPECT_EQ (chunk.data, plusVideos::patternBytes (plusVideos::patternSize - 1, plusVideos::patternSize - 1));
    ASSERT_EQ (mediaRequests().size(), 1u);
    EXPECT_EQ (mediaRequests().front().path, TestBackend::apiBasePath + juce::String ("/club/plus/media"));
}

// Asking for 0 to size - 1 fetches the whole picture at once. The Accept header follows the
// content type of the grant, so here it is image/jpeg and not video/mp4.
TEST_F (MediaFetch, ReadsAThumbnailTheDecoderMayTake)
{
    const auto grant = grantFor (plusVideos::clip, "thumbnail");
    ASSERT_EQ (grant.contentType, "image/jpeg");

    const auto chunk = fetchMediaRange (backend->baseUrl(), grant, 0, grant.size - 1, true);

    ASSERT_EQ (chunk.error, "");
    EXPECT_TRUE (isValidThumbnailJpeg (chunk.data));
    juce::MemoryBlock file;
    juce::File (KRD_SOURCE_DIR).getChildFile ("tests/backend/media/plus-thumbnail-1.jpg").loadFileAsData (file);
    EXPECT_EQ (chunk.data.size(), file.getSize());
    EXPECT_EQ (mediaRequests().front().header ("Accept"), "image/jpeg");
}

struct RefusalCase
{
    const char* label;
    const char* baseUrlPrefix;  // replaces "https://"
    juce::int64 first, last;
    bool upperCaseToken;
};

// Joins the fixture with a parameter source, which TEST_P needs to call GetParam.
class MediaFetchRefusal : public MediaFetch, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P (MediaFetchRefusal, RefusesBeforeAnyRequest)
{
    const auto& param = GetParam();
    auto grant = scriptedGrant();

    if (param.upperCaseToken)
        grant.mediaToken = grant.mediaToken.toUpperCase();

    const auto baseUrl = param.baseUrlPrefix + backend->baseUrl().fromFirstOccurrenceOf ("://", false, false);

    const auto chunk = fetchMediaRange (baseUrl, grant, param.first, param.last, true);

    // The text tells a refusal apart from a failed connection, which would give the unreachable
    // sentence. The empty request record below shows that the check comes before the network.
    EXPECT_EQ (chunk.error, invalidRequest);
    EXPECT_TRUE (chunk.data.empty());
    EXPECT_TRUE (backend->requests().empty());
}

// Each row is rejected from its arguments alone. With a size of 1000 the last valid index is 999,
// so lastAtSize is one too far; first 5 with last 4 is an empty range, which is refused too.
INSTANTIATE_TEST_SUITE_P (Requests, MediaFetchRefusal, ::testing::Values (
    RefusalCase { "lastAtSize",          "https://", 0, 1000, false },
    RefusalCase { "firstAfterLast",      "https://", 5, 4, false },
    RefusalCase { "negativeFirst",       "https://", -1, 4, false },
    RefusalCase { "moreThanOneMiB",      "https://", 0, 1048576, false },
    RefusalCase { "schemeInCapitals",    "HTTPS://", 0, 9, false },
    RefusalCase { "plainHttp",           "http://", 0, 9, false },
    RefusalCase { "tokenInCapitals",     "https://", 0, 9, true }),
    [] (const auto& info) { return std::string (info.param.label); });

// Both ends are inclusive, so 10 to 1048585 is 1048576 bytes, the largest range accepted. The
// pattern video is long enough for the size of the file not to matter.
TEST_F (MediaFetch, AcceptsARangeOfExactlyOneMiB)
{
    auto grant = grantFor (plusVideos::pattern);

    const auto chunk = fetchMediaRange (backend->baseUrl(), grant, 10, 10 + 1048575, false);

    EXPECT_EQ (chunk.error, "");
    EXPECT_EQ (chunk.data.size(), 1048576u);
}

// An empty expectedError marks a reply that must succeed with the ten bytes "0123456789".
struct ReplyCase
{
    const char* label;
    TestReply reply;
    juce::String expectedError;
};

class MediaFetchReply : public MediaFetch, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P (MediaFetchReply, ChecksStatusHeadersAndBody)
{
    const auto& param = GetParam();

    const auto chunk = fetchScripted (param.reply);

    EXPECT_EQ (chunk.error, param.expectedError);
    EXPECT_FALSE (chunk.accessExpired);

    // The explicit length is needed because the data has no terminating zero. In longerBody
    // sixteen bytes arrive and the ten requested ones remain; after any error in the table no
    // partial data may be left.
    if (param.expectedError.isEmpty())
        EXPECT_EQ (juce::String::fromUTF8 ((const char*) chunk.data.data(), (int) chunk.data.size()), "0123456789");
    else
        EXPECT_TRUE (chunk.data.empty());
}

INSTANTIATE_TEST_SUITE_P (Replies, MediaFetchReply, ::testing::Values (
    ReplyCase { "exactRange",           partialReply ("0123456789", "bytes 0-9/1000"), {} },
    ReplyCase { "typeWithParameter",    partialReply ("0123456789", "bytes 0-9/1000").withContentType ("video/mp4 ; codecs=\"avc1\""), {} },
    ReplyCase { "headerNameLowerCase",  TestReply().withStatus (206).withBody ("0123456789").withContentType ("video/mp4")
                                                   .withHeader ("content-range", "bytes 0-9/1000"), {} },
    ReplyCase { "longerBody",           partialReply ("0123456789abcdef", "bytes 0-9/1000"), {} },
    ReplyCase { "wholeFile",            TestReply().withStatus (200).withBody ("0123456789").withContentType ("video/mp4"), noSeeking },
    ReplyCase { "redirect",             TestReply().withStatus (301).withHeader ("Location", "https://127.0.0.1:1/media"), noSeeking },
    ReplyCase { "wrongTotal",           partialReply ("0123456789", "bytes 0-9/1001"), incompatible },
    ReplyCase { "wrongRange",           partialReply ("0123456789", "bytes 1-10/1000"), incompatible },
    ReplyCase { "rangeWithMoreText",    partialReply ("0123456789", "bytes 0-9/1000, junk"), incompatible },
    // The framework's WinINet stream joins repeated headers before the fetch sees them: there the
    // two ranges make one value that matches none.
    ReplyCase { "firstOfTwoRanges",     partialReply ("0123456789", "bytes 0-9/1000").withHeader ("Content-Range", "bytes 1-10/1000"),
                                        isRunningUnderWine() ? incompatible : juce::String() },
    ReplyCase { "noContentRange",       TestReply().withStatus (206).withBody ("0123456789").withContentType ("video/mp4"), incompatible },
    ReplyCase { "typeInCapitals",       partialReply ("0123456789", "bytes 0-9/1000").withContentType ("Video/MP4"), incompatible },
    ReplyCase { "otherType",            partialReply ("0123456789", "bytes 0-9/1000").withContentType ("text/html"), incompatible },
    ReplyCase { "typeWithAnotherType",  partialReply ("0123456789", "bytes 0-9/1000").withContentType ("video/mp4, text/html"), incompatible },
    ReplyCase { "shortBody",            partialReply ("01234", "bytes 0-9/1000").withContentLength (10), unreachable },
    ReplyCase { "forbidden",            TestReply().withStatus (403).withBody (R"({"code": "plus_inactive"})"),
                                        "Your Club PLUS subscription is cancelled." },
    ReplyCase { "expiredSession",       TestReply().withStatus (401).withBody (R"({"code": "rest_not_logged_in"})"),
                                        "Your session has expired. Sign in again." },
    ReplyCase { "errorNotJson",         TestReply().withStatus (404).withBody ("<html>nothing</html>"),
                                        "This video does not exist, has been removed or is no longer published." },
    ReplyCase { "codeCutAt4096",        TestReply().withStatus (403).withBody ("{\"pad\": \"" + juce::String::repeatedString ("x", 4090)
                                                                               + "\", \"code\": \"plus_expired\"}"),
                                        "You need an active Club PLUS subscription to play this content." }),
    [] (const auto& info) { return std::string (info.param.label); });

// The flag needs the code as well as the status: the expiredSession row above is also a 401 and
// must leave it false. MediaSource renews its grant after such a failure.
TEST_F (MediaFetch, FlagsAnExpiredMediaAccess)
{
    const auto chunk = fetchScripted (TestReply().withStatus (401).withBody (R"({"code": "media_access_expired"})"));

    EXPECT_TRUE (chunk.accessExpired);
    EXPECT_EQ (chunk.error, "Video access has expired. Try playing again.");
}

// The same outcome from the backend's own answer to a dead token, this time with the Spanish text.
TEST_F (MediaFetch, AnExpiredTokenOfTheBackendIsFlaggedToo)
{
    auto grant = grantFor (plusVideos::alwaysDead);

    const auto chunk = fetchMediaRange (backend->baseUrl(), grant, 0, 9, true);

    EXPECT_TRUE (chunk.accessExpired);
    EXPECT_EQ (chunk.error, juce::String::fromUTF8 ("El permiso temporal del vídeo ha caducado. Reintenta la reproducción."));
}

TEST_F (MediaFetch, SpeaksSpanishWhenAsked)
{
    backend->script ("/club/plus/media", TestReply().withStatus (200).withBody ("0123456789").withContentType ("video/mp4"));

    const auto chunk = fetchMediaRange (backend->baseUrl(), scriptedGrant(), 0, 9, true);

    EXPECT_EQ (chunk.error, juce::String::fromUTF8 ("El servidor no permite avanzar por el vídeo. Comprueba HTTP Range en el hosting."));
}

TEST_F (MediaFetch, ABodyThatKeepsTricklingEndsAtTheTimeLimit)
{
    KRD_SKIP_UNDER_WINE (wineIgnoresCancel);

    // 1 MiB at 30 kB/s takes 35 s, far above the rate that the stall bound ends.
    auto grant = scriptedGrant();
    grant.size = 2000000;
    backend->script ("/club/plus/media", TestReply().withStatus (206).withBodySize (1048576).withContentType ("video/mp4")
                                                    .withHeader ("Content-Range", "bytes 0-1048575/2000000")
                                                    .tricklingAt (30000));

    const auto start = std::chrono::steady_clock::now();
    const auto chunk = fetchMediaRange (backend->baseUrl(), grant, 0, 1048575, false);
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ (chunk.error, unreachable);
    EXPECT_TRUE (chunk.data.empty());
    EXPECT_GT (seconds, 19.0);
    EXPECT_LT (seconds, 30.0);
}

// Nothing is expected to listen on port 1 of the local machine, so connecting fails. The grant and
// range are valid, which keeps the request from being refused earlier.
TEST_F (MediaFetch, AServerThatIsGoneIsAConnectionFailure)
{
    const auto chunk = fetchMediaRange ("https://127.0.0.1:1/wp-json/krd-center/v1", scriptedGrant(), 0, 9, false);

    EXPECT_EQ (chunk.error, unreachable);
    EXPECT_FALSE (chunk.accessExpired);
}

} // namespace
} // namespace krd::test
