/*
 * Checks which replies parseMediaAccess accepts as a grant and what it leaves in the MediaAccess
 * it fills. accessJson writes a valid reply and can swap or drop one field, so each table case
 * differs from a good reply in a single place. The current time is passed in as a constant, which
 * makes the expiry limits exact to the second.
 */
#include "plus/media/MediaAccessReply.h"
#include "services/guards/JsonGuard.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

// Seconds, not milliseconds: the expiry cases add whole seconds to it.
constexpr juce::int64 now = 1'800'000'000;

// Two digits repeated 32 times make the 64 that a token must have. The "f" matters, because
// tokenUpperCase needs a letter to change.
const juce::String token = juce::String::repeatedString ("0f", 32);

// A valid reply with one field replaced by the given JSON text ("" leaves it out).
juce::String accessJson (const juce::String& key = {}, const juce::String& value = {})
{
    juce::StringPairArray fields;
    fields.set ("schema_version", "1");
    fields.set ("media_token", "\"" + token + "\"");
    fields.set ("size", "1000");
    fields.set ("expires_at", juce::String (now + 100));
    fields.set ("content_type", "\"video/mp4\"");
    fields.set ("codec", "\"h264\"");

    // set overwrites the value of a key that is already there, so the reply never holds a field
    // twice. An empty key leaves the valid reply as it is.
    if (key.isNotEmpty())
        fields.set (key, value);

    juce::StringArray members;

    // An empty value means that the field is left out altogether; an empty JSON string would have
    // to be passed as two quotes.
    for (const auto& name : fields.getAllKeys())
        if (fields[name].isNotEmpty())
            members.add ("\"" + name + "\": " + fields[name]);

    return "{" + members.joinIntoString (", ") + "}";
}

struct AccessCase
{
    const char* label;
    const char* key;
    juce::String value;
    bool accepted;
};

class MediaAccessLimits : public ::testing::TestWithParam<AccessCase> {};

TEST_P (MediaAccessLimits, AcceptsUpToEachBoundAndRefusesPastIt)
{
    const auto& param = GetParam();
    juce::var reply;
    ASSERT_TRUE (parseGuardedJson (accessJson (param.key, param.value), reply).wasOk());

    // Starts out filled with an older grant, so that a refusal has to clear every field and can't
    // pass just because nothing was written.
    MediaAccess access { "old", "video/mp4", "auto", 5, now + 5 };
    const auto result = parseMediaAccess (reply, access, now);

    if (param.accepted)
    {
        EXPECT_TRUE (result.wasOk());
        EXPECT_EQ (access.mediaToken, token);
    }
    else
    {
        EXPECT_EQ (result.getErrorMessage(), "Invalid media access");
        EXPECT_TRUE (access.mediaToken.isEmpty() && access.contentType.isEmpty() && access.codec.isEmpty());
        EXPECT_EQ (access.size, 0);
        EXPECT_EQ (access.expiresAt, 0);
    }
}

// The size may run from 1 byte to 1073741824, which is 1024 × 1024 × 1024, and must be a whole
// number: 1000.0 is refused. The expiry must lie 1 to 150 seconds ahead, so a grant that ends
// right now is already too old. Type and codec are each checked against their own list and not
// against each other, which is why jpeg passes with video/mp4.
INSTANTIATE_TEST_SUITE_P (Replies, MediaAccessLimits, ::testing::Values (
    AccessCase { "valid",                  "", {}, true },
    AccessCase { "schemaTwo",              "schema_version", "2", false },
    AccessCase { "schemaWithFraction",     "schema_version", "1.0", false },
    AccessCase { "schemaMissing",          "schema_version", "", false },
    AccessCase { "tokenUpperCase",         "media_token", "\"" + token.toUpperCase() + "\"", false },
    AccessCase { "tokenOf63",              "media_token", "\"" + token.substring (1) + "\"", false },
    AccessCase { "tokenOf65",              "media_token", "\"a" + token + "\"", false },
    AccessCase { "tokenMissing",           "media_token", "", false },
    AccessCase { "sizeOfOne",              "size", "1", true },
    AccessCase { "sizeOfOneGiB",           "size", "1073741824", true },
    AccessCase { "sizePastOneGiB",         "size", "1073741825", false },
    AccessCase { "sizeZero",               "size", "0", false },
    AccessCase { "sizeWithFraction",       "size", "1000.0", false },
    AccessCase { "sizeAsText",             "size", "\"1000\"", false },
    AccessCase { "expiresNow",             "expires_at", juce::String (now), false },
    AccessCase { "expiresInOneSecond",     "expires_at", juce::String (now + 1), true },
    AccessCase { "expiresIn150",           "expires_at", juce::String (now + 150), true },
    AccessCase { "expiresIn151",           "expires_at", juce::String (now + 151), false },
    AccessCase { "expiresAsText",          "expires_at", "\"" + juce::String (now + 100) + "\"", false },
    AccessCase { "contentTypeUpperCase",   "content_type", "\"Video/MP4\"", false },
    AccessCase { "contentTypeJpeg",        "content_type", "\"image/jpeg\"", true },
    AccessCase { "contentTypeOther",       "content_type", "\"video/webm\"", false },
    AccessCase { "codecAuto",              "codec", "\"auto\"", true },
    AccessCase { "codecHevc",              "codec", "\"hevc\"", true },
    AccessCase { "codecJpegWithVideo",     "codec", "\"jpeg\"", true },
    AccessCase { "codecUpperCase",         "codec", "\"H264\"", false },
    AccessCase { "codecMissing",           "codec", "", false }),
    [] (const auto& info) { return std::string (info.param.label); });

// Uses image/jpeg so that the type read back differs from the default in accessJson and must come
// from this reply.
TEST (MediaAccessReply, StoresTheFiveFieldsOfTheGrant)
{
    juce::var reply;
    ASSERT_TRUE (parseGuardedJson (accessJson ("content_type", "\"image/jpeg\""), reply).wasOk());
    MediaAccess access;

    ASSERT_TRUE (parseMediaAccess (reply, access, now).wasOk());

    EXPECT_EQ (access.mediaToken, token);
    EXPECT_EQ (access.contentType, "image/jpeg");
    EXPECT_EQ (access.codec, "h264");
    EXPECT_EQ (access.size, 1000);
    EXPECT_EQ (access.expiresAt, now + 100);
}

TEST (MediaAccessReply, RefusesAReplyThatIsNoObject)
{
    MediaAccess access { token, "video/mp4", "auto", 5, now + 5 };

    // The value is built directly, without the JSON guard, to reach the parser with plain text.
    // The old token must be gone here as well.
    EXPECT_TRUE (parseMediaAccess (juce::var ("text"), access, now).failed());
    EXPECT_TRUE (access.mediaToken.isEmpty());
}

} // namespace
} // namespace krd::test
