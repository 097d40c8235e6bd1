#include "services/catalogue/BuildSettings.h"
#include "services/update/UpdateManifest.h"
#include "tests/support/TestUpdateChannel.h"

#include <gtest/gtest.h>

#include <functional>

namespace krd::test
{
namespace
{

const char* const signatureText = "La firma Ed25519 del manifiesto no es válida.";
const char* const incompatibleText = "Manifiesto de actualización no compatible.";
const char* const unauthorisedText = "Instalador de actualización no autorizado.";
const char* const configurationText = "Configuración criptográfica de actualización inválida.";

// Builds the address on the site's own host, since verify does not admit local addresses and
// another host is refused.
juce::String installerUrl (const juce::String& name)
{
    return "https://" + buildSettings::siteHost() + "/downloads/" + name;
}

// The release that passes every check and from which the refused ones are derived. Each juce::var
// holds a counted reference to its DynamicObject, so the raw pointers need no delete. "ab"
// repeated 32 times gives the 64 hex digits of a SHA-256, and "notes" stands for a member the
// verifier does not use.
juce::var validPayload()
{
    auto* windows = new juce::DynamicObject();
    windows->setProperty ("url", installerUrl ("KRDSoftwareCenter-0.2.6.exe"));
    windows->setProperty ("sha256", juce::String::repeatedString ("ab", 32));
    windows->setProperty ("size_bytes", 123456);
    windows->setProperty ("filename", "KRDSoftwareCenter-0.2.6.exe");

    auto* payload = new juce::DynamicObject();
    payload->setProperty ("schema", 1);
    payload->setProperty ("channel", "stable");
    payload->setProperty ("version", "0.2.6");
    payload->setProperty ("windows", juce::var (windows));
    payload->setProperty ("notes", "ignored");
    return juce::var (payload);
}

// Returns the object inside the payload, not a copy, so a change made through it is seen in the
// payload. The payload must still have its "windows" object: the pointer is dereferenced without a
// test.
juce::DynamicObject& windowsOf (juce::var& payload)
{
    return *payload["windows"].getDynamicObject();
}

class ManifestVerification : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { channel = std::make_unique<TestUpdateChannel>(); }
    static void TearDownTestSuite() { channel.reset(); }

    void SetUp() override { ASSERT_TRUE (channel->isReady()) << "python3 or openssl missing"; }

    static UpdateCheckResult verify (const juce::String& manifest, const juce::String& current = "0.2.5")
    {
        return verifyUpdateManifest (manifest, current, channel->publicKey(), false);
    }

    // The change is made before signing. Altering the signed manifest instead would end every case
    // at the signature check and leave the field checks untested.
    static juce::String signedWith (const std::function<void (juce::var&)>& change)
    {
        auto payload = validPayload();
        change (payload);
        return channel->manifestOf (payload);
    }

    static inline std::unique_ptr<TestUpdateChannel> channel;
};

juce::String errorOf (const UpdateCheckResult& result)
{
    return result.error.getErrorMessage();
}

TEST_F (ManifestVerification, AValidManifestHandsOnTheSignedRelease)
{
    const auto result = verify (signedWith ([] (juce::var&) {}));

    ASSERT_TRUE (result.error.wasOk()) << errorOf (result);
    EXPECT_TRUE (result.updateAvailable);
    EXPECT_EQ (result.version, "0.2.6");
    EXPECT_EQ (result.url, installerUrl ("KRDSoftwareCenter-0.2.6.exe"));
    EXPECT_EQ (result.sha256, juce::String::repeatedString ("ab", 32));
    EXPECT_EQ (result.filename, "KRDSoftwareCenter-0.2.6.exe");
    EXPECT_EQ (result.sizeBytes, 123456);
}

// One change to the valid payload, with the error it must lead to.
struct PayloadCase
{
    const char* name;
    std::function<void (juce::var&)> change;
    const char* error; // nullptr: passes
};

TEST_F (ManifestVerification, EveryPayloadFieldIsChecked)
{
    auto setWindows = [] (const char* key, juce::var value)
    {
        return [key, value] (juce::var& payload) { windowsOf (payload).setProperty (key, value); };
    };
    auto setTop = [] (const char* key, juce::var value)
    {
        return [key, value] (juce::var& payload) { payload.getDynamicObject()->setProperty (key, value); };
    };
    auto installerNamed = [] (const char* name)
    {
        return [name] (juce::var& payload)
        {
            windowsOf (payload).setProperty ("filename", name);
            windowsOf (payload).setProperty ("url", installerUrl (name));
        };
    };

    const PayloadCase cases[] = {
        { "schema 2", setTop ("schema", 2), incompatibleText },
        { "schema missing", [] (juce::var& p) { p.getDynamicObject()->removeProperty ("schema"); }, incompatibleText },
        { "channel Stable", setTop ("channel", "Stable"), incompatibleText },
        { "channel beta", setTop ("channel", "beta"), incompatibleText },
        { "two-group version", setTop ("version", "0.3"), incompatibleText },
        { "payload an array", [] (juce::var& p) { p = juce::Array<juce::var> { 1, 2 }; }, incompatibleText },
        { "size 0", setWindows ("size_bytes", 0), unauthorisedText },
        { "size negative", setWindows ("size_bytes", -5), unauthorisedText },
        { "size 786432001", setWindows ("size_bytes", (juce::int64) 786432001), unauthorisedText },
        { "size 786432000", setWindows ("size_bytes", (juce::int64) 786432000), nullptr },
        { "size a huge double", setWindows ("size_bytes", 1.0e30), unauthorisedText },
        { "an .msi installer", installerNamed ("KRDSoftwareCenter.msi"), unauthorisedText },
        { "an upper-case EXE", installerNamed ("KRDSETUP.EXE"), nullptr },
        { "a path ending in another name", setWindows ("url", installerUrl ("Other-0.2.6.exe")), unauthorisedText },
        { "a path naming the file in other case", setWindows ("url", installerUrl ("krdsoftwarecenter-0.2.6.exe")), unauthorisedText },
        { "a query after the name", setWindows ("url", installerUrl ("KRDSoftwareCenter-0.2.6.exe?x=1")), nullptr },
        { "the name only in a query", setWindows ("url", "https://" + buildSettings::siteHost() + "?/KRDSoftwareCenter-0.2.6.exe"), unauthorisedText },
        { "a file name with ..", installerNamed ("..KRDSetup.exe"), unauthorisedText },
        { "a file name with a colon", installerNamed ("C:KRDSetup.exe"), unauthorisedText },
        { "a file name read as a home folder", installerNamed ("~KRDSetup.exe"), unauthorisedText },
        { "a file name with a tilde inside", installerNamed ("KRD~Setup.exe"), nullptr },
        { "an installer on another host", setWindows ("url", "https://attacker.example/KRDSoftwareCenter-0.2.6.exe"), unauthorisedText },
        { "an installer over http", setWindows ("url", "http://" + buildSettings::siteHost() + "/KRDSoftwareCenter-0.2.6.exe"), unauthorisedText },
        { "a short digest", setWindows ("sha256", juce::String::repeatedString ("ab", 31)), unauthorisedText },
        { "a digest with other letters", setWindows ("sha256", juce::String::repeatedString ("xy", 32)), unauthorisedText },
        { "an upper-case digest", setWindows ("sha256", juce::String::repeatedString ("AB", 32)), nullptr },
        { "no windows entry", [] (juce::var& p) { p.getDynamicObject()->removeProperty ("windows"); }, unauthorisedText },
    };

    for (auto& c : cases)
    {
        const auto result = verify (signedWith (c.change));

        if (c.error == nullptr)
        {
            EXPECT_TRUE (result.error.wasOk()) << c.name << ": " << errorOf (result);
            EXPECT_TRUE (result.updateAvailable) << c.name;
            EXPECT_TRUE (result.sha256.containsOnly ("0123456789abcdef")) << c.name;
        }
        else
        {
            EXPECT_EQ (errorOf (result), juce::String::fromUTF8 (c.error)) << c.name;
            EXPECT_FALSE (result.updateAvailable) << c.name;
        }
    }
}

TEST_F (ManifestVerification, TheSignatureCoversExactlyThePayloadBytes)
{
    const auto text = juce::JSON::toString (validPayload(), true);
    // Signs these exact bytes instead of a juce::var, because the test goes on to change a known
    // one of them.
    const juce::MemoryBlock payload (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto manifest = juce::JSON::parse (channel->manifestOf (payload));

    auto withMember = [&manifest] (const char* key, const juce::String& value)
    {
        // Goes through text to get an independent copy. Copying the var would share its
        // DynamicObject, and the change would leak into manifest and so into the later cases.
        auto copy = juce::JSON::parse (juce::JSON::toString (manifest));
        copy.getDynamicObject()->setProperty (key, value);
        return juce::JSON::toString (copy);
    };

    auto changedPayload = payload;
    // Turns the version 0.2.6 into 0.2.7. "version" precedes "windows" in the payload, so the
    // first match is the version, and the text is ASCII, so a character index is also a byte
    // offset. The payload remains well formed, which leaves the signature as the one thing that
    // can reject it.
    static_cast<char*> (changedPayload.getData())[text.indexOf ("0.2.6") + 4] = '7';

    juce::MemoryBlock signature;
    signature.fromBase64Encoding (manifest["signature"].toString());
    signature.setSize (63);

    juce::MemoryBlock longSignature;
    longSignature.fromBase64Encoding (manifest["signature"].toString());
    longSignature.append ("x", 1);

    // Damaged envelopes and bodies that are no envelope at all share one message, so parsing
    // problems are not reported separately. The 5000 open brackets must be turned down as well,
    // without exhausting the stack of a recursive parser.
    const std::pair<const char*, juce::String> refused[] = {
        { "payload changed by one byte", withMember ("payload", juce::Base64::toBase64 (changedPayload.getData(), changedPayload.getSize())) },
        { "63-byte signature", withMember ("signature", juce::Base64::toBase64 (signature.getData(), signature.getSize())) },
        { "65-byte signature", withMember ("signature", juce::Base64::toBase64 (longSignature.getData(), longSignature.getSize())) },
        { "unpadded payload", withMember ("payload", manifest["payload"].toString().trimCharactersAtEnd ("=")) },
        { "no signature", withMember ("signature", "") },
        { "body not JSON", "<html>Not found</html>" },
        { "envelope an array", "[" + juce::JSON::toString (manifest) + "]" },
        { "nested too deep", juce::String::repeatedString ("[", 5000) },
    };

    // Shows that the manifest passes after being parsed and written out again, so the refusals
    // below are due to the changes and not to the round trip.
    ASSERT_TRUE (verify (juce::JSON::toString (manifest)).error.wasOk());

    for (auto& [name, body] : refused)
        EXPECT_EQ (errorOf (verify (body)), juce::String::fromUTF8 (signatureText)) << name;

    // The manifest is intact here, but it is checked against the key of a different channel.
    TestUpdateChannel otherChannel;
    EXPECT_EQ (errorOf (verifyUpdateManifest (juce::JSON::toString (manifest), "0.2.5", otherChannel.publicKey(), false)),
               juce::String::fromUTF8 (signatureText)) << "another key";
}

TEST_F (ManifestVerification, TheVersionOrderDecidesWhetherAnUpdateIsAvailable)
{
    auto release = [] (const char* version) { return [version] (juce::var& p) { p.getDynamicObject()->setProperty ("version", version); }; };

    // An equal or older version is a valid answer, not an error: the check succeeds and offers no
    // update.
    const auto same = verify (signedWith (release ("0.2.5")));
    EXPECT_TRUE (same.error.wasOk());
    EXPECT_FALSE (same.updateAvailable);

    const auto older = verify (signedWith (release ("0.2.4")));
    EXPECT_TRUE (older.error.wasOk());
    EXPECT_FALSE (older.updateAvailable);

    // Groups compare as numbers: 10 is above 9, whereas a text comparison would place "0.2.10"
    // before "0.2.9".
    const auto tenAfterNine = verify (signedWith (release ("0.2.10")), "0.2.9");
    EXPECT_TRUE (tenAfterNine.error.wasOk());
    EXPECT_TRUE (tenAfterNine.updateAvailable);
}

TEST_F (ManifestVerification, ABadConfigurationFailsBeforeAnySignatureWork)
{
    // Garbage that would fail the signature check: the configuration is what is reported.
    for (auto* current : { "", "0.2", "latest" })
        EXPECT_EQ (errorOf (verify ("garbage", current)), juce::String::fromUTF8 (configurationText)) << current;

    // Here the manifest is valid, so the key alone can cause the error. An empty key, one in upper
    // case and one a character short are reported as bad configuration, not as a bad signature.
    const auto valid = signedWith ([] (juce::var&) {});

    for (auto key : { juce::String(), channel->publicKey().toUpperCase(), channel->publicKey().dropLastCharacters (1) })
        EXPECT_EQ (errorOf (verifyUpdateManifest (valid, "0.2.5", key, false)), juce::String::fromUTF8 (configurationText)) << key;
}

} // namespace
} // namespace krd::test
