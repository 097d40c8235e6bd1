/*
 * Feeds JSON replies to parsePlusCatalogue and checks the error message, the number of videos kept
 * and the value each field ends up with. Small builders put the JSON text together from the inside
 * out: fields go into a video, videos into a catalogue. The parse helper then sends the text
 * through parseGuardedJson and on to the catalogue parser. Two tables drive most of it, one for
 * replies at and past each limit, the other for how a single field of an accepted video is read.
 */
#include "plus/catalogue/PlusCatalogue.h"
#include "services/guards/JsonGuard.h"

#include <gtest/gtest.h>

#include <functional>

namespace krd::test
{
namespace
{

// Pads the hexadecimal number with zeros to 24 digits, the one length the parser accepts: idOf
// (10) is 23 zeros and an "a". Different numbers give different ids.
juce::String idOf (int number)
{
    return juce::String::toHexString (number).paddedLeft ('0', 24);
}

// Adds the quotes but escapes nothing, so the text itself must not contain quotes or backslashes.
juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

// The text is decoded as UTF-8 before it is repeated, so "é" counts as one character. 200 of them
// take 400 bytes, which lets titleOf200Accented show that the title limit counts characters.
juce::String repeated (const char* text, int times)
{
    return juce::String::repeatedString (juce::String::fromUTF8 (text), times);
}

// One video element: an id, a title and the given extra fields ("key": value, ...).
juce::String videoJson (const juce::String& id, const juce::String& extraFields = {})
{
    return "{\"id\": " + quoted (id) + ", \"title\": \"Clip\"" + (extraFields.isEmpty() ? "" : ", " + extraFields) + "}";
}

// The schema is pasted in as raw JSON, so a case can pass 1.0 or a quoted "1" as well as a plain
// number.
juce::String catalogueJson (const juce::String& videos, const juce::String& schema = "1")
{
    return "{\"schema_version\": " + schema + ", \"videos\": [" + videos + "]}";
}

juce::String manyVideos (int count)
{
    juce::StringArray videos;

    // Ids start at 1 and never repeat, so a long list can only be refused for its length and not
    // for a duplicate id.
    for (int i = 0; i < count; ++i)
        videos.add (videoJson (idOf (i + 1)));

    return videos.joinIntoString (", ");
}

// A catalogue of one valid video plus the given fields, so that a refusal can only come from those
// fields.
juce::String withFields (const juce::String& extraFields)
{
    return catalogueJson (videoJson (idOf (1), extraFields));
}

// Repeats one name, so twelveCategories also shows that equal names are no reason to refuse a
// video.
juce::String categories (int count, const char* name = "Mezcla")
{
    juce::StringArray names;

    for (int i = 0; i < count; ++i)
        names.add (quoted (name));

    return "\"categories\": [" + names.joinIntoString (", ") + "]";
}

std::vector<PlusVideo> parse (const juce::String& json, juce::Result& result)
{
    juce::var reply;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one. The guard must accept the text, or the case would test the wrong
    // layer.
    EXPECT_TRUE (parseGuardedJson (json, reply).wasOk()) << json;

    std::vector<PlusVideo> videos { PlusVideo() }; // a stale entry must go
    // The result goes out through the reference so that the list can be returned even on failure,
    // when the callers still count what was kept.
    result = parsePlusCatalogue (reply, videos);
    return videos;
}

const juce::String badCatalogue ("Invalid PLUS catalogue");
const juce::String badMetadata ("Invalid video metadata");
const juce::String badDuration ("Invalid video duration");
// Two messages that differ by a few letters: this one is for a list that is too long, the next for
// a single entry that is too long or isn't text.
const juce::String badCategories ("Invalid video categories");
const juce::String badCategory ("Invalid category");

struct CatalogueCase
{
    // Also becomes part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* label;
    juce::String replyJson;
    juce::String expectedError; // empty: accepted
    // Videos read before the faulty one stay in the list: a bad third video after two good ones
    // leaves 2, while a fault in the catalogue itself leaves 0.
    size_t videosBeforeFailure;  // the whole list when accepted
};

class PlusCatalogueLimits : public ::testing::TestWithParam<CatalogueCase> {};

TEST_P (PlusCatalogueLimits, AcceptsUpToEachBoundAndRefusesPastIt)
{
    const auto& param = GetParam();
    auto result = juce::Result::ok();

    const auto videos = parse (param.replyJson, result);

    // A successful Result has an empty message, so this one comparison covers accepted and refused
    // replies alike.
    EXPECT_EQ (result.getErrorMessage(), param.expectedError);
    EXPECT_EQ (videos.size(), param.videosBeforeFailure);
}

// Limits come in pairs, the last accepted value and the first refused one: 500 and 501 videos,
// titles of 200 and 201 characters, 12 and 13 categories. Type counts as well as value, since a
// schema of 1.0 is refused where 1 is accepted. A list of 501 is refused before any video is kept,
// but a duplicate id leaves the first video in place.
INSTANTIATE_TEST_SUITE_P (Replies, PlusCatalogueLimits, ::testing::Values (
    CatalogueCase { "noVideos",              catalogueJson (""), {}, 0 },
    CatalogueCase { "schemaWithFraction",    catalogueJson ("", "1.0"), badCatalogue, 0 },
    CatalogueCase { "schemaAsText",          catalogueJson ("", "\"1\""), badCatalogue, 0 },
    CatalogueCase { "schemaTwo",             catalogueJson ("", "2"), badCatalogue, 0 },
    CatalogueCase { "schemaMissing",         "{\"videos\": []}", badCatalogue, 0 },
    CatalogueCase { "videosMissing",         "{\"schema_version\": 1}", badCatalogue, 0 },
    CatalogueCase { "videosAnObject",        "{\"schema_version\": 1, \"videos\": {}}", badCatalogue, 0 },
    CatalogueCase { "replyAnArray",          "[1]", badCatalogue, 0 },
    CatalogueCase { "fiveHundredVideos",     catalogueJson (manyVideos (500)), {}, 500 },
    CatalogueCase { "fiveHundredAndOne",     catalogueJson (manyVideos (501)), badCatalogue, 0 },
    CatalogueCase { "duplicateId",           catalogueJson (videoJson (idOf (7)) + ", " + videoJson (idOf (7))), badMetadata, 1 },
    CatalogueCase { "upperCaseId",           catalogueJson (videoJson ("00000000000000000000000A")), badMetadata, 0 },
    CatalogueCase { "idOf23Digits",          catalogueJson (videoJson (idOf (1).substring (1))), badMetadata, 0 },
    CatalogueCase { "idOf25Digits",          catalogueJson (videoJson ("0" + idOf (1))), badMetadata, 0 },
    CatalogueCase { "idNotHex",              catalogueJson (videoJson ("00000000000000000000000g")), badMetadata, 0 },
    CatalogueCase { "idMissing",             catalogueJson ("{\"title\": \"Clip\"}"), badMetadata, 0 },
    CatalogueCase { "videoNotAnObject",      catalogueJson (quoted (idOf (1))), badMetadata, 0 },
    CatalogueCase { "titleOf200",            catalogueJson ("{\"id\": " + quoted (idOf (1)) + ", \"title\": " + quoted (repeated ("t", 200)) + "}"), {}, 1 },
    CatalogueCase { "titleOf200Accented",    catalogueJson ("{\"id\": " + quoted (idOf (1)) + ", \"title\": " + quoted (repeated ("é", 200)) + "}"), {}, 1 },
    CatalogueCase { "titleOf201",            catalogueJson ("{\"id\": " + quoted (idOf (1)) + ", \"title\": " + quoted (repeated ("t", 201)) + "}"), badMetadata, 0 },
    CatalogueCase { "titleEmpty",            catalogueJson ("{\"id\": " + quoted (idOf (1)) + ", \"title\": \"\"}"), badMetadata, 0 },
    CatalogueCase { "titleMissing",          catalogueJson ("{\"id\": " + quoted (idOf (1)) + "}"), badMetadata, 0 },
    CatalogueCase { "descriptionOf4000",     withFields ("\"description\": " + quoted (repeated ("d", 4000))), {}, 1 },
    CatalogueCase { "descriptionOf4001",     withFields ("\"description\": " + quoted (repeated ("d", 4001))), badMetadata, 0 },
    CatalogueCase { "durationOf86400",       withFields ("\"duration_seconds\": 86400"), {}, 1 },
    CatalogueCase { "durationPast86400",     withFields ("\"duration_seconds\": 86400.5"), badDuration, 0 },
    CatalogueCase { "durationNegative",      withFields ("\"duration_seconds\": -1"), badDuration, 0 },
    CatalogueCase { "twelveCategories",      withFields (categories (12)), {}, 1 },
    CatalogueCase { "thirteenCategories",    withFields (categories (13)), badCategories, 0 },
    CatalogueCase { "categoryOf80",          withFields (categories (1, "oooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo")), {}, 1 },
    CatalogueCase { "categoryOf81",          withFields (categories (1, "ooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooooo")), badCategory, 0 },
    CatalogueCase { "categoryANumber",       withFields ("\"categories\": [5]"), badCategory, 0 },
    CatalogueCase { "categoryNull",          withFields ("\"categories\": [null]"), badCategory, 0 },
    CatalogueCase { "goodVideosStayBefore",  catalogueJson (manyVideos (2) + ", " + videoJson (idOf (9), "\"duration_seconds\": -1")), badDuration, 2 }),
    [] (const auto& info) { return std::string (info.param.label); });

struct FieldCase
{
    const char* label;
    juce::String extraFields;
    // Returns a juce::var so that one table can hold numbers, flags and text and compare them all
    // in the same way.
    std::function<juce::var (const PlusVideo&)> field;
    juce::var expected;
};

class PlusVideoFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P (PlusVideoFields, ReadsEachFieldByItsRule)
{
    const auto& param = GetParam();
    auto result = juce::Result::ok();

    // With no extra fields the video has just its id and title, which is how the cases for missing
    // fields are made.
    const auto videos = parse (withFields (param.extraFields), result);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // This must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ (videos.size(), 1u);
    EXPECT_EQ (param.field (videos.front()), param.expected);
}

juce::var duration (const PlusVideo& video)       { return video.durationSeconds; }
juce::var thumbnail (const PlusVideo& video)      { return video.thumbnailAvailable; }
juce::var codec (const PlusVideo& video)          { return video.preferredCodec; }
juce::var description (const PlusVideo& video)    { return video.description; }
// The count is added because an empty list and a list with one empty name both join to "". They
// come out as "#0" and "#1".
juce::var categoryList (const PlusVideo& video)   { return video.categories.joinIntoString ("|") + "#" + juce::String (video.categories.size()); }

// An optional field of the wrong type falls back to its default instead of failing the video: a
// duration of "65" in quotes reads as 0, and a thumbnail flag of 1 or "true" reads as false. This
// differs from a number out of range, such as a duration of -1, which is refused.
INSTANTIATE_TEST_SUITE_P (Fields, PlusVideoFields, ::testing::Values (
    FieldCase { "durationMissing",        "", duration, 0.0 },
    FieldCase { "durationNull",           "\"duration_seconds\": null", duration, 0.0 },
    FieldCase { "durationAsText",         "\"duration_seconds\": \"65\"", duration, 0.0 },
    FieldCase { "durationFractional",     "\"duration_seconds\": 65.5", duration, 65.5 },
    FieldCase { "durationLargeInteger",   "\"duration_seconds\": 86400", duration, 86400.0 },
    FieldCase { "thumbnailTrue",          "\"thumbnail_available\": true", thumbnail, true },
    FieldCase { "thumbnailOne",           "\"thumbnail_available\": 1", thumbnail, false },
    FieldCase { "thumbnailText",          "\"thumbnail_available\": \"true\"", thumbnail, false },
    FieldCase { "thumbnailMissing",       "", thumbnail, false },
    FieldCase { "codecCopied",            "\"preferred_codec\": \"HEVC main\"", codec, "HEVC main" },
    FieldCase { "codecMissing",           "", codec, "" },
    FieldCase { "descriptionMissing",     "", description, "" },
    FieldCase { "categoriesAsText",       "\"categories\": \"Mezcla\"", categoryList, "#0" },
    FieldCase { "categoriesAnObject",     "\"categories\": {\"a\": \"b\"}", categoryList, "#0" },
    FieldCase { "oneEmptyCategory",       "\"categories\": [\"\"]", categoryList, "#1" },
    FieldCase { "categoriesInOrder",      "\"categories\": [\"Mezcla\", \"Voces\"]", categoryList, "Mezcla|Voces#2" }),
    [] (const auto& info) { return std::string (info.param.label); });

// A title is converted to text, unlike a category, where the number 5 gets the video refused.
TEST (PlusCatalogue, TakesANumericTitleAsItsText)
{
    auto result = juce::Result::ok();

    const auto videos = parse (catalogueJson ("{\"id\": " + quoted (idOf (1)) + ", \"title\": 5}"), result);

    ASSERT_TRUE (result.wasOk());
    EXPECT_EQ (videos.front().title, "5");
}

} // namespace
} // namespace krd::test
