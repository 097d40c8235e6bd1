#include "tests/support/TestBackend.h"

#include "tests/support/UniqueTemporaryFolder.h"

namespace krd::test
{

namespace
{
    constexpr int startTimeoutMs = 20000;

    juce::File serverScript()
    {
        return juce::File (KRD_SOURCE_DIR).getChildFile ("tests/backend/server.py");
    }

}

const char* const TestBackend::apiBasePath = "/wp-json/krd-center/v1";

TestBackend::TestBackend()
    : workFolder (makeUniqueTemporaryFolder ("krd-backend-"))
{
    failure = start();

    if (failure.isNotEmpty())
        process.stop();
}

TestBackend::~TestBackend()
{
    // The process works in this folder, so it is stopped before the folder is deleted.
    process.stop();
    workFolder.deleteRecursively();
}

// Returns why the server is not running, or an empty text when it is.
juce::String TestBackend::start()
{
    if (workFolder == juce::File())
        return "no temporary work folder could be made";

    writeRules();

    auto ready = process.start (serverScript(), workFolder, startTimeoutMs);

    if (ready.isVoid())
        return "the server did not come up: " + process.startFailure();

    serverPort = ready["port"];
    misnamedPort = ready["misnamed_port"];
    caPath = process.fileNamed (ready["ca_file"].toString());

    if (serverPort <= 0)
        return "no port in the ready line: " + juce::JSON::toString (ready, true);

    if (! caPath.existsAsFile())
        return "the CA file of the ready line is missing: \"" + ready["ca_file"].toString() + "\" as \""
             + caPath.getFullPathName() + "\"";

    trust();
    return {};
}

bool TestBackend::isRunning() const
{
    return process.isRunning();
}

juce::String TestBackend::startFailure() const
{
    return failure;
}

juce::String TestBackend::baseUrl() const
{
    return url (apiBasePath);
}

juce::String TestBackend::url (const juce::String& pathFromRoot) const
{
    return "https://127.0.0.1:" + juce::String (serverPort) + pathFromRoot;
}

juce::String TestBackend::misnamedUrl (const juce::String& pathFromRoot) const
{
    return "https://127.0.0.1:" + juce::String (misnamedPort) + pathFromRoot;
}

int TestBackend::port() const
{
    return serverPort;
}

juce::File TestBackend::updateChannelFolder() const
{
    return workFolder.getChildFile ("update-channel");
}

juce::File TestBackend::caFile() const
{
    return caPath;
}

void TestBackend::trust() const
{
    authority.trust (caPath);
}

void TestBackend::script (const juce::String& apiPath, const TestReply& reply)
{
    scriptAtRoot (apiBasePath + apiPath, reply);
}

void TestBackend::scriptAtRoot (const juce::String& pathFromRoot, const TestReply& reply)
{
    // The number goes on rising across clear(), so no two rules of one backend share an id.
    auto rule = reply.toRule (pathFromRoot, nextRuleId++);

    // The reply holds the path as this program sees it; the server needs its own form of it.
    if (rule.hasProperty ("file"))
        rule.getDynamicObject()->setProperty ("file", process.serverPathOf (juce::File (rule["file"].toString())));

    rules.add (rule);
    writeRules();
}

void TestBackend::writeRules() const
{
    // Replaced in one step: the server reads the file at every request.
    workFolder.getChildFile ("rules.json").replaceWithText (juce::JSON::toString (juce::var (rules), true));
}

std::vector<RecordedRequest> TestBackend::requests() const
{
    std::vector<RecordedRequest> recorded;
    juce::StringArray lines;
    workFolder.getChildFile ("requests.jsonl").readLines (lines);

    for (auto& line : lines)
    {
        auto entry = juce::JSON::parse (line);

        // Skips lines that do not parse to a JSON object, such as an empty one.
        if (entry.getDynamicObject() == nullptr)
            continue;

        RecordedRequest request { entry["method"], entry["path"], entry["query"], {}, entry["body"],
                                  entry["connection"], entry["tls_resumed"] };

        if (auto* headers = entry["headers"].getArray())
            for (auto& header : *headers)
                request.headers.emplace_back (header[0].toString(), header[1].toString());

        recorded.push_back (std::move (request));
    }

    return recorded;
}

void TestBackend::clear()
{
    rules.clear();
    writeRules();
    workFolder.getChildFile ("requests.jsonl").deleteFile();
}

} // namespace krd::test
