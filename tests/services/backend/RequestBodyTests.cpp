/*
 * Checks that makeObject turns name and value pairs into a JSON object, and that an empty list
 * still gives an object and not a void value.
 */
#include "services/backend/RequestBody.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

TEST (MakeObject, SetsPairsInOrderAndKeepsTheLastOfARepeatedName)
{
    // "kind" takes index 0 and "platform" index 1; the second "kind" then overwrites the value at
    // index 0, leaving two properties.
    const auto object = makeObject ({ { "kind", "thumbnail" }, { "platform", platformName() }, { "kind", "video" } });

    ASSERT_NE (object.getDynamicObject(), nullptr);
    const auto& properties = object.getDynamicObject()->getProperties();
    ASSERT_EQ (properties.size(), 2);
    EXPECT_EQ (properties.getName (0).toString(), "kind");
    EXPECT_EQ (properties.getValueAt (0), juce::var ("video"));
    EXPECT_EQ (properties.getValueAt (1), juce::var ("windows"));
}

TEST (MakeObject, EmptyListGivesAnEmptyObject)
{
    const auto object = makeObject ({});

    ASSERT_NE (object.getDynamicObject(), nullptr);
    EXPECT_EQ (juce::JSON::toString (object, true), "{}");
}

} // namespace
} // namespace krd::test
