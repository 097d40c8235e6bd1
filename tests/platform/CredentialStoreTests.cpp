/*
 * Writes, reads and removes entries in the credential store and checks that text comes back
 * unchanged and that keys stay apart. The fixture derives its keys from the running test's name
 * and clears them before and after, so tests do not see each other's entries. A missing entry
 * counts as success both when read and when removed, and the setup relies on that.
 */
#include "platform/CredentialStore.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

// Keys of their own per test, removed before and after.
class CredentialStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // For a parameterised test the name ends in the parameter's index, so each value gets a
        // key of its own too.
        key = juce::String ("test-") + test->test_suite_name() + "-" + test->name();
        otherKey = key + "-other";
        // Succeeds when there is nothing to remove; a real failure stops the test before its body
        // runs.
        ASSERT_TRUE (CredentialStore::remove (key).wasOk());
        ASSERT_TRUE (CredentialStore::remove (otherKey).wasOk());
    }

    void TearDown() override
    {
        CredentialStore::remove (key);
        CredentialStore::remove (otherKey);
    }

    juce::String readBack (const juce::String& from) const
    {
        // Starts out filled, so that a read which leaves its output untouched is not mistaken for
        // an empty entry.
        juce::String value ("left over");
        const auto result = CredentialStore::read (from, value);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return value;
    }

    juce::String key, otherKey;
};

class CredentialStoreValues : public CredentialStoreTest,
                              public ::testing::WithParamInterface<const char*>
{
};

TEST_P (CredentialStoreValues, ReadGivesBackTheExactText)
{
    const auto value = juce::String::fromUTF8 (GetParam());

    ASSERT_TRUE (CredentialStore::write (key, value).wasOk());

    EXPECT_EQ (readBack (key), value);
}

// Covers JSON with quotes, characters of two and three UTF-8 bytes, and line breaks with a
// trailing space, which a store that trims or converts text would change.
INSTANTIATE_TEST_SUITE_P (Texts, CredentialStoreValues, ::testing::Values (
    "{\"token\":\"0123456789abcdef\",\"expires_at\":1999999999}",
    "Contraseña, ü, € y 日本",
    "two\nlines\r\n with trailing space ",
    ""));

TEST_F (CredentialStoreTest, MissingEntryReadsAsEmptySuccess)
{
    EXPECT_TRUE (readBack (key).isEmpty());
}

TEST_F (CredentialStoreTest, SecondWriteReplacesTheFirst)
{
    ASSERT_TRUE (CredentialStore::write (key, "first").wasOk());
    ASSERT_TRUE (CredentialStore::write (key, "second").wasOk());

    EXPECT_EQ (readBack (key), "second");
}

TEST_F (CredentialStoreTest, KeysHoldSeparateEntries)
{
    ASSERT_TRUE (CredentialStore::write (key, "mine").wasOk());
    ASSERT_TRUE (CredentialStore::write (otherKey, "theirs").wasOk());

    // Removing one key must leave the other alone, although the second begins with the whole of
    // the first.
    ASSERT_TRUE (CredentialStore::remove (otherKey).wasOk());

    EXPECT_EQ (readBack (key), "mine");
    EXPECT_TRUE (readBack (otherKey).isEmpty());
}

TEST_F (CredentialStoreTest, RemoveDeletesAndToleratesMissingEntries)
{
    ASSERT_TRUE (CredentialStore::write (key, "value").wasOk());

    EXPECT_TRUE (CredentialStore::remove (key).wasOk());
    EXPECT_TRUE (readBack (key).isEmpty());
    // The entry is already gone by now, and removing it again still succeeds.
    EXPECT_TRUE (CredentialStore::remove (key).wasOk());
}

TEST (CredentialStoreTargetName, PrefixesTheKey)
{
    EXPECT_EQ (CredentialStore::targetName ("abc123"), "TOLVAK/SoftwareCenter/abc123");
}

} // namespace
} // namespace krd::test
