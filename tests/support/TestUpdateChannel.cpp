/*
 * Makes signed update manifests and publishes releases for tests, leaving key generation and
 * signing to a Python tool. The constructor creates a key pair in a temporary folder; the private
 * key file stays there for later signing, and the public key is kept as hex. The static functions
 * describe a release without needing a key, and manifestOf() signs such a payload.
 */
#include "tests/support/TestUpdateChannel.h"

#include "tests/support/HostTool.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <juce_cryptography/juce_cryptography.h>

namespace krd::test
{

namespace
{
constexpr int toolTimeoutMs = 30000;

juce::File channelTool()
{
    return juce::File (KRD_SOURCE_DIR).getChildFile ("tests/backend/update_channel.py");
}
} // namespace

TestUpdateChannel::TestUpdateChannel()
    : folder (makeUniqueTemporaryFolder ("krd-update-channel-")),
      keyFile (folder.getChildFile ("channel-key.pem"))
{
    publicKeyHex = runTool ({ "keygen", hostPathOf (keyFile) }).trim();
}

TestUpdateChannel::~TestUpdateChannel()
{
    folder.deleteRecursively();
}

bool TestUpdateChannel::isReady() const
{
    // 64 hex digits are a 32-byte key; any other output of the tool, such as an empty one, means
    // that no key was made.
    return publicKeyHex.length() == 64;
}

juce::String TestUpdateChannel::runTool (const juce::StringArray& arguments) const
{
    return runHostPython (channelTool(), arguments, toolTimeoutMs);
}

juce::String TestUpdateChannel::manifestOf (const juce::MemoryBlock& payload) const
{
    // The tool takes a path, so the payload passes through a file with an unused name, which is
    // removed once signed.
    const auto payloadFile = folder.getNonexistentChildFile ("payload", ".bin");
    payloadFile.replaceWithData (payload.getData(), payload.getSize());
    const auto manifest = runTool ({ "sign", hostPathOf (keyFile), hostPathOf (payloadFile) }).trim();
    payloadFile.deleteFile();
    return manifest;
}

juce::String TestUpdateChannel::manifestOf (const juce::var& payload) const
{
    const auto text = juce::JSON::toString (payload, true);
    // Signs exactly the UTF-8 bytes of the one-line JSON, without the terminating zero.
    return manifestOf (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

juce::var TestUpdateChannel::releasePayload (const juce::String& version, const juce::String& url,
                                             const juce::File& installer)
{
    // Both raw objects end up in a juce::var, which owns them by reference counting.
    auto* windows = new juce::DynamicObject();
    windows->setProperty ("url", url);
    windows->setProperty ("sha256", sha256OfFile (installer));
    windows->setProperty ("size_bytes", installer.getSize());
    // The part after the last slash: "/files/setup.exe" gives "setup.exe".
    windows->setProperty ("filename", url.fromLastOccurrenceOf ("/", false, false));

    auto* payload = new juce::DynamicObject();
    payload->setProperty ("schema", 1);
    payload->setProperty ("channel", "stable");
    payload->setProperty ("version", version);
    payload->setProperty ("windows", juce::var (windows));
    return juce::var (payload);
}

UpdateInfo TestUpdateChannel::releaseOf (const juce::String& version, const juce::String& url,
                                         const juce::File& installer)
{
    // Derives hash, file name and size just as releasePayload() does, so the two agree for the
    // same arguments.
    return { version, url, sha256OfFile (installer), url.fromLastOccurrenceOf ("/", false, false), installer.getSize() };
}

void TestUpdateChannel::publish (const juce::File& channelFolder, const juce::String& version,
                                 const juce::String& url, const juce::File& installer) const
{
    // The tool's output is dropped here, so a failed publish shows only in the channel folder.
    runTool ({ "publish", hostPathOf (keyFile), hostPathOf (channelFolder), version,
               hostPathOf (installer), url });
}

juce::String sha256OfFile (const juce::File& file)
{
    return juce::SHA256 (file).toHexString();
}

} // namespace krd::test
