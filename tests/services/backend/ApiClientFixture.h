/*
 * Points a new ApiClient at the shared backend before each test and removes its credential entry
 * both before and after, so a session stored by one test cannot reach the next. The helpers use
 * that client and its session key, so they work only once SetUp has succeeded.
 */
#pragma once

#include "platform/CredentialStore.h"
#include "services/backend/ApiClient.h"
#include "services/backend/RequestBody.h"
#include "tests/services/backend/SignInReply.h"
#include "tests/support/SharedBackendTest.h"

#include <gtest/gtest.h>

namespace krd::test
{

// Each test gets a fresh client of the suite's backend, with nothing stored.
class ApiClientTest : public SharedBackendTest
{
protected:
    void SetUp() override
    {
        SharedBackendTest::SetUp();

        // A fatal assertion in the base SetUp leaves only that function, so stop here before
        // backend is dereferenced.
        if (HasFatalFailure())
            return;

        client = std::make_unique<ApiClient> (backend->baseUrl());
        ASSERT_TRUE (CredentialStore::remove (client->getSessionKey()).wasOk());
    }

    void TearDown() override
    {
        // SetUp may have returned before making the client.
        if (client != nullptr)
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

    std::unique_ptr<ApiClient> client;
};

} // namespace krd::test
