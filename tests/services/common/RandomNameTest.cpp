/*
 * Draws 1000 names and checks each for length, alphabet and repeats; the set keeps the earlier
 * names, so a repeat fails the insert.
 */
#include "services/common/RandomName.h"

#include <gtest/gtest.h>

namespace krd
{

namespace
{
    TEST (RandomName, Is32LowerCaseHexDigitsNeverRepeated)
    {
        std::set<juce::String> seen;

        for (int i = 0; i < 1000; ++i)
        {
            auto name = makeRandomHexName();
            ASSERT_EQ (name.length(), 32);
            ASSERT_TRUE (name.containsOnly ("0123456789abcdef")) << name;
            ASSERT_TRUE (seen.insert (name).second) << name;
        }
    }
}

} // namespace krd
