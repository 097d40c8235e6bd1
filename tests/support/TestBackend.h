#pragma once

#include "tests/support/BackendProcess.h"
#include "tests/support/RecordedRequest.h"
#include "tests/support/TestReply.h"
#include "tests/support/TrustedAuthority.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace krd::test
{

/** The local HTTPS backend (tests/backend/server.py) as a test fixture.

    The constructor starts the server on 127.0.0.1 with an ephemeral port and a fresh test CA,
    waits until it listens and makes the program's HTTP streams trust that CA (the latest backend
    started wins), through SSL_CERT_FILE on Linux. The destructor stops the server and every
    connection it holds, and trusts the earlier CA again. Under Wine the CA goes into the
    prefix's root store, which WinINet reads once per process: there every backend of a test
    program shares one CA, so no backend of it is ever untrusted.

    Replies: the default handlers of tests/backend/endpoints.py answer "/auth/login",
    "/auth/start", "/auth/verify", "/auth/logout" and "/library"; script() overrides a path
    with a TestReply. Scripted replies are tried in the order scripted, skipping spent ones:

        backend.script ("/library", TestReply().withStatus (401).withMessage ("Expired").once());
        backend.scriptAtRoot ("/files/setup.exe", TestReply().withFile (installer));

    Every request received is kept, in order; requests() returns them and clear() forgets them
    together with the scripted replies. Starting a backend takes a few hundred milliseconds; a
    suite with many tests can share one (a static in SetUpTestSuite, clear() in SetUp).
*/
class TestBackend
{
public:
    TestBackend();
    ~TestBackend();

    /** False when the server could not be started (python3 or openssl missing, say). */
    bool isRunning() const;

    /** Which step of the start failed, and how, for a fixture's message; empty when running:

            ASSERT_TRUE (backend.isRunning()) << backend.startFailure();
    */
    juce::String startFailure() const;

    /** "https://127.0.0.1:PORT/wp-json/krd-center/v1" */
    juce::String baseUrl() const;

    /** The URL of a path from the root of the server, e.g. url ("/files/setup.exe"). */
    juce::String url (const juce::String& pathFromRoot) const;

    /** The same path on the backend's misnamed port: same rules and record, but a certificate
        from the trusted test CA issued for another host name, which every client must refuse.
    */
    juce::String misnamedUrl (const juce::String& pathFromRoot) const;

    int port() const;
    juce::File caFile() const;

    /** The folder whose files the update channel serves under
        "/wp-content/uploads/krd-center/updates/" (tests/backend/endpoints_update.py).
    */
    juce::File updateChannelFolder() const;

    /** Makes this backend's CA the trusted one again. */
    void trust() const;

    /** Scripts a reply for a path under the API base, e.g. "/library". */
    void script (const juce::String& apiPath, const TestReply& reply);

    /** Scripts a reply for a path from the root of the server. */
    void scriptAtRoot (const juce::String& pathFromRoot, const TestReply& reply);

    std::vector<RecordedRequest> requests() const;

    /** Forgets the recorded requests and the scripted replies. */
    void clear();

    static const char* const apiBasePath;

private:
    juce::String start();
    void writeRules() const;

    juce::File workFolder;
    TrustedAuthority authority;
    BackendProcess process;
    int serverPort = 0;
    int misnamedPort = 0;
    juce::File caPath;
    juce::String failure;
    juce::Array<juce::var> rules;
    int nextRuleId = 1;

    JUCE_DECLARE_NON_COPYABLE (TestBackend)
};

} // namespace krd::test
