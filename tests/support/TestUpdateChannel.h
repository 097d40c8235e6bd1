#pragma once

#include "services/update/UpdateInfo.h"

#include <juce_core/juce_core.h>

namespace krd::test
{

/** A test key pair of the update channel and manifests signed with it, made by the channel's
    own tool (tests/backend/update_channel.py, on the openssl tool). The private half lives in a
    temporary folder that goes with the object.
*/
class TestUpdateChannel
{
public:
    TestUpdateChannel();
    ~TestUpdateChannel();

    bool isReady() const;
    const juce::String& publicKey() const { return publicKeyHex; }

    // The manifest text of exactly these payload bytes.
    juce::String manifestOf (const juce::MemoryBlock& payload) const;
    juce::String manifestOf (const juce::var& payload) const;

    // A payload that passes every check: version, installer at `url` with its digest and size.
    static juce::var releasePayload (const juce::String& version, const juce::String& url, const juce::File& installer);

    // The release a verified manifest of releasePayload hands on.
    static UpdateInfo releaseOf (const juce::String& version, const juce::String& url, const juce::File& installer);

    // Writes "stable.json" and the installer into a channel folder the test backend serves.
    void publish (const juce::File& channelFolder, const juce::String& version, const juce::String& url,
                  const juce::File& installer) const;

private:
    juce::String runTool (const juce::StringArray& arguments) const;

    juce::File folder;
    juce::File keyFile;
    juce::String publicKeyHex;

    JUCE_DECLARE_NON_COPYABLE (TestUpdateChannel)
};

// The lower-case hex SHA-256 of a file.
juce::String sha256OfFile (const juce::File& file);

} // namespace krd::test
