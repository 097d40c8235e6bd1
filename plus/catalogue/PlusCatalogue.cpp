/*
 * Turns the backend's catalogue reply into a list of videos and checks each field against fixed
 * limits on the way. parsePlusCatalogue checks the envelope, then readVideo fills and checks one
 * entry at a time, and the first failure ends the whole parse. Missing optional fields get
 * defaults, whereas an id or title that is missing or out of range is an error.
 */
#include "plus/catalogue/PlusCatalogue.h"

#include <cmath>

namespace krd
{

namespace
{
    constexpr int maximumVideos = 500;
    constexpr int idLength = 24;
    constexpr int maximumTitleLength = 200;
    constexpr int maximumDescriptionLength = 4000;
    constexpr int maximumCategories = 12;
    constexpr int maximumCategoryLength = 80;
    constexpr double longestDuration = 86400.0;

    // Written without fraction or exponent: JUCE keeps such numbers as integers.
    bool isJsonInteger (const juce::var& value)
    {
        return value.isInt() || value.isInt64();
    }

    bool isVideoId (const juce::String& id)
    {
        return id.length() == idLength && id.containsOnly ("0123456789abcdef");
    }

    // acceptedIds holds the ids of the entries before this one, so a repeated id fails. Lengths
    // count characters, not bytes.
    bool hasValidMetadata (const PlusVideo& video, const juce::StringArray& acceptedIds)
    {
        return isVideoId (video.id)
            && ! acceptedIds.contains (video.id)
            && video.title.isNotEmpty()
            && video.title.length() <= maximumTitleLength
            && video.description.length() <= maximumDescriptionLength;
    }

    // Anything but a number, such as a missing field or the text "90", gives 0, the value for an
    // unknown duration.
    double readDuration (const juce::var& value)
    {
        return value.isInt() || value.isInt64() || value.isDouble() ? (double) value : 0.0;
    }

    // 86400 passes and 86400.5 does not. The isfinite test comes first to turn away NaN and
    // infinity.
    bool isValidDuration (double seconds)
    {
        return std::isfinite (seconds) && seconds >= 0.0 && seconds <= longestDuration;
    }

    juce::Result readCategories (const juce::var& value, juce::StringArray& categories)
    {
        const auto* list = value.getArray();

        // A missing or non-array value means no categories and is no error; a list of 13 is.
        if (list == nullptr)
            return juce::Result::ok();

        if (list->size() > maximumCategories)
            return juce::Result::fail ("Invalid video categories");

        for (const auto& category : *list)
        {
            if (! category.isString() || category.toString().length() > maximumCategoryLength)
                return juce::Result::fail ("Invalid category");

            categories.add (category.toString());
        }

        return juce::Result::ok();
    }

    juce::Result readVideo (const juce::var& element, const juce::StringArray& acceptedIds, PlusVideo& video)
    {
        // An element that is not an object yields empty texts here and so fails on its id.
        video.id = element["id"].toString();
        video.title = element["title"].toString();
        video.description = element["description"].toString();
        video.preferredCodec = element["preferred_codec"].toString();

        if (! hasValidMetadata (video, acceptedIds))
            return juce::Result::fail ("Invalid video metadata");

        const auto& thumbnail = element["thumbnail_available"];
        // Only a JSON true counts; the number 1 or the text "true" leaves it false.
        video.thumbnailAvailable = thumbnail.isBool() && (bool) thumbnail;

        video.durationSeconds = readDuration (element["duration_seconds"]);

        if (! isValidDuration (video.durationSeconds))
            return juce::Result::fail ("Invalid video duration");

        return readCategories (element["categories"], video.categories);
    }
}

juce::Result parsePlusCatalogue (const juce::var& reply, std::vector<PlusVideo>& videos)
{
    videos.clear();

    const auto& schemaVersion = reply["schema_version"];
    const auto* list = reply["videos"].getArray();

    // The type is tested before the value because the cast would also turn a text "1" into 1.
    if (! isJsonInteger (schemaVersion) || (juce::int64) schemaVersion != 1
         || list == nullptr || list->size() > maximumVideos)
        return juce::Result::fail ("Invalid PLUS catalogue");

    juce::StringArray acceptedIds;

    for (const auto& element : *list)
    {
        PlusVideo video;

        // Videos read before the failing one stay in the list.
        if (auto result = readVideo (element, acceptedIds, video); result.failed())
            return result;

        // Has to come before the move below, which empties video.
        acceptedIds.add (video.id);
        videos.push_back (std::move (video));
    }

    return juce::Result::ok();
}

} // namespace krd
