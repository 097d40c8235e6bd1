#include "platform/CredentialStore.h"
#include "services/backend/ApiClient.h"
#include "services/backend/RequestBody.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace krd::test
{
namespace
{

// One start of the demo backend the way scripts/start.sh starts it, on a given port, keeping its
// sessions in a given file; stopped when the object goes.
class DemoStart
{
public:
    DemoStart (int port, const juce::File& sessions, const juce::File& workFolder)
    {
        started = process.start (juce::StringArray { "python3", "-S", KRD_SOURCE_DIR "/tests/backend/server.py", "--demo",
                                                     "--workdir", workFolder.getFullPathName(),
                                                     "--port", juce::String (port),
                                                     "--sessions", sessions.getFullPathName() });

        // The demo prints its settings once it listens, the certificate's line last. Byte by byte:
        // the process's output is read through stdio, which would wait for a whole block.
        juce::MemoryOutputStream printed;

        while (started)
        {
            char c = 0;

            if (process.readProcessOutput (&c, 1) != 1)
                break;

            printed.writeByte (c);

            if (c == '\n' && printed.toString().contains ("SSL_CERT_FILE="))
                break;
        }

        output = printed.toString();
    }

    ~DemoStart()
    {
        process.kill();
    }

    juce::String setting (const juce::String& name) const
    {
        return output.fromFirstOccurrenceOf (name + "=", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
    }

    juce::String baseUrl() const { return setting ("KRD_CENTER_API_URL"); }

    bool isListening() const { return started && baseUrl().isNotEmpty() && setting ("SSL_CERT_FILE").isNotEmpty(); }

    juce::String output;

private:
    juce::ChildProcess process;
    bool started = false;
};

int freePort()
{
    juce::StreamingSocket probe;
    probe.createListener (0, "127.0.0.1");
    return probe.getBoundPort();
}

class DemoBackend : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const auto& key : keysToForget)
            CredentialStore::remove (key);

        folder.deleteRecursively();
    }

    std::unique_ptr<DemoStart> start (int port)
    {
        const auto work = folder.getChildFile ("work-" + juce::String (++starts));
        work.createDirectory();
        auto demo = std::make_unique<DemoStart> (port, folder.getChildFile ("demo-computer/sessions.json"), work);
        EXPECT_TRUE (demo->isListening()) << demo->output;
        certificates.set (demo->setting ("SSL_CERT_FILE"));
        return demo;
    }

    std::unique_ptr<ApiClient> clientFor (const DemoStart& demo)
    {
        auto client = std::make_unique<ApiClient> (demo.baseUrl());
        keysToForget.add (client->getSessionKey());
        return client;
    }

    const juce::File folder = makeUniqueTemporaryFolder ("krd-demo-");
    const ScopedVariable certificates { "SSL_CERT_FILE" };
    juce::StringArray keysToForget;
    int starts = 0;
};

juce::String demoUrlOn (int port)
{
    return "https://127.0.0.1:" + juce::String (port) + "/wp-json/krd-center/v1";
}

// Signed in at one start, the newcomer is still signed in at the next: same address, same
// stored session, and the demo still knows the session. Another program (a test run beside this
// one) can take the free port before a start binds it, and the demo then rightly takes another:
// the pair of starts is tried again on a new port.
TEST_F (DemoBackend, RestoresTheSessionOfAnEarlierStart)
{
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const auto port = freePort();
        juce::String token;

        {
            const auto first = start (port);

            if (first->baseUrl() != demoUrlOn (port))
                continue;

            auto client = clientFor (*first);
            CredentialStore::remove (client->getSessionKey());
            const auto signIn = client->request ("POST", "/auth/login",
                                                 makeObject ({ { "identifier", "demo@tolvak.example" }, { "password", "demo" } }));
            ASSERT_TRUE (signIn.error.isEmpty()) << signIn.error;
            ASSERT_TRUE (client->setSession (signIn.json).wasOk());
            token = client->getToken();
        }

        const auto second = start (port);

        if (second->baseUrl() != demoUrlOn (port))
            continue;

        auto client = clientFor (*second);
        ASSERT_TRUE (client->loadSession (false).wasOk());
        EXPECT_EQ (client->getToken(), token);

        const auto library = client->request ("GET", "/library", makeObject ({ { "platform", "windows" } }));
        EXPECT_EQ (library.status, 200);
        EXPECT_TRUE (library.error.isEmpty()) << library.error;
        EXPECT_EQ (library.json["email"].toString(), "demo@tolvak.example");
        return;
    }

    FAIL() << "three free ports were taken by others before the demo could start on them";
}

// A port another program holds does not stop the demo: it listens on another one and says so.
TEST_F (DemoBackend, TakesAnotherPortWhenItsOwnIsTaken)
{
    juce::StreamingSocket holder;
    ASSERT_TRUE (holder.createListener (0, "127.0.0.1"));
    const auto taken = holder.getBoundPort();

    const auto demo = start (taken);
    EXPECT_TRUE (demo->output.contains ("Port " + juce::String (taken) + " is taken")) << demo->output;
    EXPECT_FALSE (demo->baseUrl().contains (":" + juce::String (taken) + "/"));
    EXPECT_EQ (clientFor (*demo)->request ("POST", "/auth/logout", makeObject ({})).status, 200);
}

} // namespace
} // namespace krd::test
