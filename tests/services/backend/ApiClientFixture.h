#pragma once

#include "platform/CredentialStore.h"
#include "services/backend/ApiClient.h"
#include "services/backend/RequestBody.h"
#include "tests/services/backend/SignInReply.h"
#include "tests/support/TestBackend.h"

#include <gtest/gtest.h>

namespace krd::test
{

// One test backend for the suite; each test gets a fresh client with nothing stored, and the
// backend's recorded requests and scripted replies are forgotten between tests.
class ApiClientTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()    { backend = std::make_unique<TestBackend>(); }
    static void TearDownTestSuite() { backend.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE (backend->isRunning());
        backend->clear();
        client = std::make_unique<ApiClient> (backend->baseUrl());
        ASSERT_TRUE (CredentialStore::remove (client->getSessionKey()).wasOk());
    }

    void TearDown() override
    {
        CredentialStore::remove (client->getSessionKey());
    }

    void signIn (char digit = 'a') const
    {
        ASSERT_TRUE (client->setSession (validSignInReply (digit)).wasOk());
    }

    juce::String storedSession() const
    {
        juce::String value;
        EXPECT_TRUE (CredentialStore::read (client->getSessionKey(), value).wasOk());
        return value;
    }

    inline static std::unique_ptr<TestBackend> backend;
    std::unique_ptr<ApiClient> client;
};

} // namespace krd::test
