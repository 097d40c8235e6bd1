#pragma once

#include "platform/CredentialStore.h"
#include "services/backend/ApiClient.h"

#include <gtest/gtest.h>

namespace krd::test
{

// A client on a base URL of its own, whose stored session is removed before and after the test.
class StoredSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        client = std::make_unique<ApiClient> (juce::String ("https://session.test/")
                                              + test->test_suite_name() + "/" + test->name());
        ASSERT_TRUE (CredentialStore::remove (client->getSessionKey()).wasOk());
    }

    void TearDown() override
    {
        CredentialStore::remove (client->getSessionKey());
    }

    juce::String storedText() const
    {
        juce::String value;
        EXPECT_TRUE (CredentialStore::read (client->getSessionKey(), value).wasOk());
        return value;
    }

    void store (const juce::String& text) const
    {
        ASSERT_TRUE (CredentialStore::write (client->getSessionKey(), text).wasOk());
    }

    std::unique_ptr<ApiClient> client;
};

} // namespace krd::test
