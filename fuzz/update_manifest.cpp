// libFuzzer target: the update manifest. The first byte picks what the rest is: an envelope as
// it comes from the channel, or a payload that the target signs itself with a key of its own,
// so that the payload checks behind the signature are reached too.
#include "services/update/UpdateManifest.h"
#include "services/guards/Utf8Check.h"
#include "services/update/UpdateRules.h"

#include <sodium.h>

namespace
{
struct Signer
{
    Signer()
    {
        if (sodium_init() < 0)
            __builtin_trap();

        crypto_sign_keypair (publicKey, secretKey);
        char hex[sizeof (publicKey) * 2 + 1];
        sodium_bin2hex (hex, sizeof (hex), publicKey, sizeof (publicKey));
        publicKeyHex = hex;
    }

    juce::String envelopeOf (const uint8_t* payload, size_t size) const
    {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached (signature, nullptr, payload, size, secretKey);
        return "{\"payload\": \"" + juce::Base64::toBase64 (payload, size) + "\", \"signature\": \""
             + juce::Base64::toBase64 (signature, sizeof (signature)) + "\"}";
    }

    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    juce::String publicKeyHex;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const Signer signer;

    if (size == 0 || size > krd::maxManifestBytes)
        return 0;

    const auto signPayload = (data[0] & 1) != 0;
    ++data;
    --size;

    juce::String manifest;

    if (signPayload)
        manifest = signer.envelopeOf (data, size);
    else if (krd::isWellFormedUtf8 (data, size))
        manifest = juce::String::fromUTF8 ((const char*) data, (int) size);
    else
        return 0;

    const auto result = krd::verifyUpdateManifest (manifest, "0.2.5", signer.publicKeyHex, false);

    // What passes keeps every rule of the signed release.
    if (result.error.wasOk()
         && (! krd::isAllowedUpdateUrl (result.url, false) || ! krd::isLowerHex64 (result.sha256)
             || result.sizeBytes < 1 || result.sizeBytes > krd::maxInstallerBytes
             || ! result.filename.endsWithIgnoreCase (".exe") || result.filename.containsAnyOf ("/\\:")
             || result.filename.startsWithChar ('~') || ! result.url.upToFirstOccurrenceOf ("?", false, false).endsWith (result.filename)
             || ! krd::isValidUpdateVersion (result.version)))
        __builtin_trap();

    if (result.error.failed() && result.updateAvailable)
        __builtin_trap();

    return 0;
}
