#include "platform/CredentialStore.h"
#include "plus/media/MediaSource.h"
#include "tests/plus/media/PlusTestVideos.h"
#include "tests/services/backend/SignInReply.h"
#include "tests/support/TestBackend.h"

#include <gtest/gtest.h>

#include <thread>

namespace krd::test
{
namespace
{

using plus::MediaSource;

// sourceFor asks for Spanish, so these are the Spanish texts. They hold accented letters, which
// need fromUTF8 because JUCE expects plain ASCII when a String is built straight from a char
// pointer.
const juce::String expiredAccess = juce::String::fromUTF8 ("El permiso temporal del vídeo ha caducado. Reintenta la reproducción.");
const juce::String videoChanged = juce::String::fromUTF8 ("El vídeo ha cambiado. Vuelve a abrirlo.");
const juce::String invalidGrant = juce::String::fromUTF8 ("La respuesta de vídeo no es válida.");

// A fresh backend for every test: the grants of its videos count from the first one. The
// session of that backend is stored as the main window would have stored it.
class MediaSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (backend.isRunning()) << backend.startFailure();
        ASSERT_TRUE (owner.setSession (validSignInReply()).wasOk());
        backend.clear();
    }

    // The backend goes away with the fixture, but the stored session would not.
    void TearDown() override
    {
        CredentialStore::remove (owner.getSessionKey());
    }

    // The callback captures the fixture, so a source must not outlive its test. The sources here
    // are locals or temporaries of the test body.
    std::shared_ptr<MediaSource> sourceFor (const juce::String& videoId)
    {
        return std::make_shared<MediaSource> (backend.baseUrl(), videoId, true,
                                              [this] { return clock.load(); });
    }

    // Compares the end of the path, since the recorded path begins with the API base path.
    int countRequests (const juce::String& pathEnd) const
    {
        int count = 0;

        for (const auto& request : backend.requests())
            if (request.path.endsWith (pathEnd))
                ++count;

        return count;
    }

    // Counts grants asked for, whatever the video, as the id stands before "/access".
    int accessRequests() const { return countRequests ("/access"); }
    int mediaRequests() const  { return countRequests ("/club/plus/media"); }

    // Must stay above owner: members are initialised in the order of declaration, and owner takes
    // its address from the backend.
    TestBackend backend;
    ApiClient owner { backend.baseUrl() };
    // Atomic because the source may ask for the time from two reader threads at once. It starts at
    // the real time, against which the backend's own grants have to be still valid.
    std::atomic<juce::int64> clock { juce::Time::currentTimeMillis() };
};

TEST_F (MediaSourceTest, PreparesAGrantAndServesTheVideoChunkByChunk)
{
    const auto source = sourceFor (plusVideos::pattern);

    ASSERT_EQ (source->prepare().getErrorMessage(), "");
    EXPECT_EQ (source->getFirstSize(), plusVideos::patternSize);

    const auto requests = backend.requests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests.front().method, "POST");
    EXPECT_EQ (requests.front().path, TestBackend::apiBasePath + ("/club/plus/videos/" + plusVideos::pattern + "/access"));
    // Parsing and printing again removes differences in spacing, so only the content of the body
    // is compared.
    EXPECT_EQ (juce::JSON::toString (juce::JSON::parse (requests.front().body), true), R"({"kind": "video"})");
    EXPECT_EQ (requests.front().header ("Authorization"), "Bearer " + owner.getToken());

    // The last chunk is cut to the end of the video: 0 to 1048575, 1048576 to 2097151, then
    // 2097152 to 2999999 with 902848 bytes. That makes three media requests under the single grant
    // from prepare.
    for (juce::int64 first = 0; first < plusVideos::patternSize; first += 1048576)
    {
        const auto last = std::min (first + 1048575, plusVideos::patternSize - 1);
        const auto chunk = source->read (first, last);

        ASSERT_EQ (chunk.error, "") << first;
        EXPECT_EQ (chunk.data, plusVideos::patternBytes (first, last)) << first;
    }

    EXPECT_EQ (accessRequests(), 1);
    EXPECT_EQ (mediaRequests(), 3);
}

// The three ids are in capitals, one digit short and one digit long. The message is English
// although the source was asked for Spanish.
TEST_F (MediaSourceTest, RefusesAnIdThatIsNoVideoIdWithoutAnyRequest)
{
    for (const auto& id : { plusVideos::pattern.toUpperCase(), plusVideos::pattern.substring (1), plusVideos::pattern + "0" })
        EXPECT_EQ (sourceFor (id)->prepare().getErrorMessage(), "Invalid video ID") << id;

    EXPECT_TRUE (backend.requests().empty());
}

// The source looks for the session when prepare runs, so removing it after SetUp is enough, and
// the failure comes before any network traffic.
TEST_F (MediaSourceTest, WithoutAStoredSessionAsksToSignIn)
{
    ASSERT_TRUE (CredentialStore::remove (owner.getSessionKey()).wasOk());

    EXPECT_EQ (sourceFor (plusVideos::pattern)->prepare().getErrorMessage(),
               juce::String::fromUTF8 ("Vuelve a iniciar sesión para ver PLUS."));
    EXPECT_TRUE (backend.requests().empty());
}

// Status and row together form the video id, and the backend picks its answer from that id. For
// 401 and row 1 it is "0e401" followed by 18 zeros and a 1.
struct RefusedAccessCase
{
    const char* label;
    int status;
    int row; // of ACCESS_ERRORS in the test backend
    const char* expected;
};

class MediaSourceAccess : public MediaSourceTest, public ::testing::WithParamInterface<RefusedAccessCase> {};

// Covers the stored session as well as the text. Even a 401 on the access request must leave it in
// place, so the token is noted first and looked for in the store afterwards.
TEST_P (MediaSourceAccess, ShowsThePlusTextOfARefusedGrant)
{
    const auto& param = GetParam();
    const auto session = owner.getToken();

    EXPECT_EQ (sourceFor (plusVideos::accessErrorId (param.status, param.row))->prepare().getErrorMessage(),
               juce::String::fromUTF8 (param.expected));

    // Only the main window's client may sign the program out.
    juce::String stored;
    ASSERT_TRUE (CredentialStore::read (owner.getSessionKey(), stored).wasOk());
    EXPECT_TRUE (stored.contains (session));
}

// Rows with the same status differ only in the code the backend sends: the 403 rows give four
// different texts and the two 503 rows two. The 500 row shares its text with the maintenance row.
INSTANTIATE_TEST_SUITE_P (Replies, MediaSourceAccess, ::testing::Values (
    RefusedAccessCase { "sessionExpired",   401, 1, "Tu sesión ha caducado. Vuelve a iniciar sesión." },
    RefusedAccessCase { "plusExpired",      403, 2, "Tu suscripción Club PLUS ha caducado. Revisa su estado en tu cuenta." },
    RefusedAccessCase { "plusInactive",     403, 3, "Tu suscripción Club PLUS está cancelada." },
    RefusedAccessCase { "pilotForbidden",   403, 4, "Esta cuenta no está autorizada para el piloto de vídeos PLUS." },
    RefusedAccessCase { "forbidden",        403, 5, "Necesitas una suscripción Club PLUS vigente para reproducir este contenido." },
    RefusedAccessCase { "noRoute",          404, 6, "El servidor aún no tiene la API de vídeos. Actualiza KRD Club PLUS Videos a 0.2.0 y pulsa Actualizar." },
    RefusedAccessCase { "videoMissing",     404, 7, "Este vídeo no existe, se ha retirado o ya no está publicado." },
    RefusedAccessCase { "unsupported",      415, 8, "Formato de vídeo incompatible. Utiliza MP4 H.264/AAC; H.265 requiere soporte del sistema." },
    RefusedAccessCase { "tooManyRequests",  429, 9, "Espera unos segundos y vuelve a intentarlo." },
    RefusedAccessCase { "dependencies",     503, 10, "La API de vídeos está instalada, pero falta activar KRD Center API o KRD Club Pilot Add-on en WordPress." },
    RefusedAccessCase { "maintenance",      503, 11, "El servidor de vídeos PLUS no está disponible. Reintenta más tarde." },
    RefusedAccessCase { "internalError",    500, 12, "El servidor de vídeos PLUS no está disponible. Reintenta más tarde." }),
    [] (const auto& info) { return std::string (info.param.label); });

// A grant that is valid as long as the arguments are: 64 hex digits as the token, 1000 bytes, and
// expiresAt in seconds, not milliseconds.
juce::String grantJson (const juce::String& contentType, juce::int64 expiresAt, int schema = 1)
{
    return "{\"schema_version\": " + juce::String (schema) + ", \"media_token\": \"" + juce::String::repeatedString ("c3", 32)
         + "\", \"size\": 1000, \"expires_at\": " + juce::String (expiresAt)
         + ", \"content_type\": \"" + contentType + "\", \"codec\": \"h264\"}";
}

// Each reply breaks one condition: a picture type, schema version 2, and an expiry 200 seconds
// ahead. An expiry 100 seconds ahead is accepted, as the renewal test below shows.
TEST_F (MediaSourceTest, RefusesAGrantThatIsNoVideoGrant)
{
    const auto accessPath = "/club/plus/videos/" + plusVideos::pattern + "/access";
    const auto soon = juce::Time::currentTimeMillis() / 1000 + 100;

    for (const auto& reply : { grantJson ("image/jpeg", soon), grantJson ("video/mp4", soon, 2), grantJson ("video/mp4", soon + 100) })
    {
        backend.clear();
        backend.script (accessPath, TestReply().withBody (reply).withContentType ("application/json"));

        EXPECT_EQ (sourceFor (plusVideos::pattern)->prepare().getErrorMessage(), invalidGrant) << reply;
    }
}

// A body that isn't JSON counts as a failed connection, not as an invalid grant, so the text
// differs from the test above.
TEST_F (MediaSourceTest, AnUnreadableGrantIsAConnectionFailure)
{
    backend.script ("/club/plus/videos/" + plusVideos::pattern + "/access", TestReply().withBody ("<html>"));

    EXPECT_EQ (sourceFor (plusVideos::pattern)->prepare().getErrorMessage(),
               juce::String::fromUTF8 ("No se pudo conectar con la biblioteca PLUS. Comprueba tu conexión y reintenta."));
}

TEST_F (MediaSourceTest, RenewsTheGrantWhen20SecondsAreLeftAndNotAt21)
{
    const juce::int64 start = 1'800'000'000'000;
    const auto expiresAt = start / 1000 + 100;
    // Set before prepare, because the source judges the expiry by this clock. The grant ends at
    // second 1,800,000,100, far from the real time.
    clock = start;
    backend.script ("/club/plus/videos/" + plusVideos::pattern + "/access",
                    TestReply().withBody (grantJson ("video/mp4", expiresAt)).withContentType ("application/json"));
    backend.script ("/club/plus/media", TestReply().withStatus (206).withBody ("x").withContentType ("video/mp4")
                                                   .withHeader ("Content-Range", "bytes 0-0/1000"));
    const auto source = sourceFor (plusVideos::pattern);
    ASSERT_TRUE (source->prepare().wasOk());

    // 1,800,000,079,999 ms is cut to second 1,800,000,079, which leaves 21, so no renewal. One
    // millisecond later 20 are left and the read asks for a new grant first. The scripted reply
    // gives that grant the same expiry, yet the read goes ahead: it renews once and doesn't loop.
    clock = (expiresAt - 21) * 1000 + 999;
    EXPECT_EQ (source->read (0, 0).error, "");
    EXPECT_EQ (accessRequests(), 1);

    clock = (expiresAt - 20) * 1000;
    EXPECT_EQ (source->read (0, 0).error, "");
    EXPECT_EQ (accessRequests(), 2);
    EXPECT_EQ (mediaRequests(), 2);
}

TEST_F (MediaSourceTest, TwoReadersThatMeetTheSameExpiredGrantRenewItOnce)
{
    // The backend holds the first reader's request until the second one has come with the same token.
    const auto source = sourceFor (plusVideos::deadFirst);
    ASSERT_TRUE (source->prepare().wasOk());
    plus::MediaChunk firstChunk, secondChunk;

    // Each thread writes its own chunk, and both are joined before the chunks are read, so no lock
    // is needed here.
    std::thread firstReader ([&] { firstChunk = source->read (0, 99); });
    std::thread secondReader ([&] { secondChunk = source->read (100, 199); });
    firstReader.join();
    secondReader.join();

    EXPECT_EQ (firstChunk.error, "");
    EXPECT_EQ (firstChunk.data, plusVideos::patternBytes (0, 99));
    EXPECT_EQ (secondChunk.error, "");
    EXPECT_EQ (secondChunk.data, plusVideos::patternBytes (100, 199));
    // One grant from prepare and one renewal shared by both readers. The four media requests are
    // two with the dead token and two repeats with the new one. A third access request would mean
    // that the slower reader had replaced a grant that was already fresh.
    EXPECT_EQ (accessRequests(), 2);
    EXPECT_EQ (mediaRequests(), 4);
}

// A token of this video answers two requests. The third read meets a spent one, renews and repeats
// the same range, so three reads cost four media requests and two grants, and the caller sees no
// error.
TEST_F (MediaSourceTest, RenewsATokenThatRanOutAndFetchesAgain)
{
    const auto source = sourceFor (plusVideos::twoUses);
    ASSERT_TRUE (source->prepare().wasOk());

    for (juce::int64 first : { 0, 1000, 2000 })
    {
        const auto chunk = source->read (first, first + 999);
        EXPECT_EQ (chunk.error, "") << first;
        EXPECT_EQ (chunk.data, plusVideos::patternBytes (first, first + 999)) << first;
    }

    EXPECT_EQ (accessRequests(), 2);
    EXPECT_EQ (mediaRequests(), 4);
}

// One read may renew once. The first token fails, the second fails too, and that failure is
// returned with its flag set, which bounds the read at two media and two access requests.
TEST_F (MediaSourceTest, AGrantExpiredTwiceInARowEndsWithTheSecondFailure)
{
    const auto source = sourceFor (plusVideos::alwaysDead);
    ASSERT_TRUE (source->prepare().wasOk());

    const auto chunk = source->read (0, 99);

    EXPECT_EQ (chunk.error, expiredAccess);
    EXPECT_TRUE (chunk.accessExpired);
    EXPECT_TRUE (chunk.data.empty());
    EXPECT_EQ (accessRequests(), 2);
    EXPECT_EQ (mediaRequests(), 2);
}

TEST_F (MediaSourceTest, AVideoWhoseSizeChangedIsRefusedAndTheOldGrantKept)
{
    const auto source = sourceFor (plusVideos::resized);
    ASSERT_TRUE (source->prepare().wasOk());
    ASSERT_EQ (source->read (0, 99).error, "");

    // The first pass spends the old token and is offered a grant for a video one byte larger,
    // which is refused. The second pass shows that the refusal doesn't replace the kept grant: it
    // must fail in the same way.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const auto chunk = source->read (100, 199);

        EXPECT_EQ (chunk.error, videoChanged);
        EXPECT_FALSE (chunk.accessExpired);
        EXPECT_TRUE (chunk.data.empty());
    }

    EXPECT_EQ (source->prepare().getErrorMessage(), videoChanged);
    EXPECT_EQ (source->getFirstSize(), plusVideos::smallSize);

    // Each read tried the kept (spent) token once before asking for a new grant.
    EXPECT_EQ (mediaRequests(), 3);
    // One from the first prepare, one from each of the two failed reads and one from the last
    // prepare. The size reported stays that of the first grant, 10000.
    EXPECT_EQ (accessRequests(), 4);
}

// The two requests are the grant from prepare and the probe itself. Bytes 0-0 is the smallest
// range that can be asked for.
TEST_F (MediaSourceTest, AProbeReadsOneByte)
{
    const auto source = sourceFor (plusVideos::pattern);
    ASSERT_TRUE (source->prepare().wasOk());

    EXPECT_TRUE (source->probe().wasOk());

    const auto requests = backend.requests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests.back().header ("Range"), "bytes=0-0");
}

// prepare succeeds because the grant itself is well formed; the dead token comes to light only
// when a byte is requested.
TEST_F (MediaSourceTest, AProbeOfARevokedGrantFailsWithItsText)
{
    const auto source = sourceFor (plusVideos::alwaysDead);
    ASSERT_TRUE (source->prepare().wasOk());

    EXPECT_EQ (source->probe().getErrorMessage(), expiredAccess);
}

} // namespace
} // namespace krd::test
