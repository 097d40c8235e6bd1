#pragma once

#include "platform/CredentialStore.h"
#include "services/backend/ApiClient.h"
#include "tests/support/InstallationRoots.h"
#include "tests/support/MainComponentTestAccess.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TestBackend.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>


namespace krd::test
{

// A headless main window talking to a test backend of its own, with detection looking into an
// empty tree and no stored session for that backend before or after the test.
class WindowOnBackend : public ::testing::Test
{
protected:
    WindowOnBackend()
    {
        CredentialStore::remove (sessionKey());
    }

    ~WindowOnBackend() override
    {
        CredentialStore::remove (sessionKey());
    }

    // A backend that did not start would show as a refused first exchange: say why instead.
    void SetUp() override
    {
        ASSERT_TRUE (backend.isRunning()) << backend.startFailure();
    }

    juce::String sessionKey() const
    {
        return probe.apiClient()->getSessionKey();
    }

    juce::String storedSession() const
    {
        juce::String value;
        EXPECT_TRUE (CredentialStore::read (sessionKey(), value).wasOk());
        return value;
    }

    // Lets the running task, and any task its result starts, end; false when they have not
    // ended after a generous bound.
    bool waitUntilIdle()
    {
        for (int round = 0; round < 1500 && probe.busy(); ++round)
            pumpMessages (20);

        return ! probe.busy();
    }

    std::vector<RecordedRequest> requestsTo (const juce::String& apiPath) const
    {
        std::vector<RecordedRequest> matching;

        for (auto& request : backend.requests())
            if (request.path == juce::String (TestBackend::apiBasePath) + apiPath)
                matching.push_back (request);

        return matching;
    }

    void typeIntoForm (const juce::String& identifier, const juce::String& secret)
    {
        probe.identifierEditor().setText (identifier, false);
        probe.passwordEditor().setText (secret, false);
    }

    // The Return key in the password field, which submits the form at once.
    void pressReturn()
    {
        probe.passwordEditor().onReturnKey();
    }

    juce::String status() const
    {
        return probe.statusLabel().getText();
    }

    TestBackend backend;
    InstallationRoots roots;
    ScopedVariable apiUrl { "KRD_CENTER_API_URL", backend.baseUrl() };
    MainComponent component { false };
    mutable MainComponentTestAccess probe { component };
};

} // namespace krd::test
