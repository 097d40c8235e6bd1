#include "services/update/UpdateManifest.h"

#include "services/common/Failure.h"
#include "services/common/FileRequest.h"
#include "services/guards/JsonGuard.h"
#include "services/guards/Utf8Check.h"
#include "services/update/UpdateRules.h"

#include <limits>
#include <sodium.h>

namespace krd
{

namespace
{
    constexpr int manifestBlockSize = 8192;
    constexpr size_t signatureBytes = crypto_sign_BYTES;


    // Appends the body to `destination` block by block. On failure the blocks read so far stay
    // there, so the caller has to look at the result before using them.
    juce::Result readManifestBody (HttpStream& stream, juce::MemoryOutputStream& destination, size_t maxBytes)
    {
        char block[manifestBlockSize];

        while (! stream.isExhausted())
        {
            const auto count = stream.read (block, manifestBlockSize);

            // A negative count marks a failed read; cast to size_t below, it would become a huge
            // length.
            if (count <= 0)
                break;

            // Tested before the write, so the body cannot push `destination` past `maxBytes`. With
            // 131072, a body of exactly 16 full blocks passes and one more byte is refused.
            if (destination.getDataSize() + (size_t) count > maxBytes)
                return failure ("Manifiesto de actualización demasiado grande.");

            destination.write (block, (size_t) count);
        }

        // A connection lost midway ends the loop just as the end of the body does; without this
        // test a cut manifest would pass for a complete one.
        if (stream.isError())
            return failure ("Descarga del manifiesto interrumpida.");

        return juce::Result::ok();
    }

    UpdateCheckResult failedCheck (const char* utf8Text)
    {
        UpdateCheckResult result;
        result.error = failure (utf8Text);
        return result;
    }

    // JSON numbers come as int64 or double; a double beyond int64 must not be cast blindly.
    juce::int64 toInt64 (const juce::var& value)
    {
        if (value.isDouble())
        {
            const auto number = (double) value;
            // The largest int64 rounds up to 2^63 as a double, which no longer fits an int64,
            // hence the strict comparison. NaN fails both comparisons and gives 0 too.
            const auto limit = (double) std::numeric_limits<juce::int64>::max();
            return (number > -limit && number < limit) ? (juce::int64) number : 0;
        }

        // A missing field arrives as a void var and gives 0, which the schema test and the size
        // range both refuse.
        return (juce::int64) value;
    }

    bool decodePublicKey (const juce::String& hex, unsigned char (&key)[crypto_sign_PUBLICKEYBYTES])
    {
        size_t length = 0;
        const char* end = nullptr;
        const auto* text = hex.toRawUTF8();
        const auto textLength = hex.getNumBytesAsUTF8();

        // sodium_hex2bin stops at the first character that is not hex and still returns 0 when
        // `end` is passed, so the length and the end position must be compared as well.
        return sodium_hex2bin (key, sizeof (key), text, textLength, nullptr, &length, &end) == 0
            && length == sizeof (key)
            && end == text + textLength;
    }

    // The payload bytes, once their signature by `publicKeyHex` holds.
    bool readSignedPayload (const juce::String& manifestText, const juce::String& publicKeyHex,
                            std::vector<unsigned char>& payload)
    {
        juce::var envelope;

        // An array or a bare value has no dynamic object and is refused before its fields are
        // looked up.
        if (parseGuardedJson (manifestText, envelope).failed() || envelope.getDynamicObject() == nullptr)
            return false;

        std::vector<unsigned char> signature;
        unsigned char key[crypto_sign_PUBLICKEYBYTES];

        // The signature covers the decoded payload bytes, not the JSON around them. Its size is
        // tested first because crypto_sign_verify_detached takes no signature length and reads all
        // 64 bytes. `payload` can be filled although the result is false, so callers must test the
        // result first.
        return decodeBase64 (envelope["payload"].toString(), payload, maxPayloadBytes)
            && decodeBase64 (envelope["signature"].toString(), signature, signatureBytes)
            && signature.size() == signatureBytes
            && decodePublicKey (publicKeyHex, key)
            && crypto_sign_verify_detached (signature.data(), payload.data(), payload.size(), key) == 0;
    }

    bool parseCompatiblePayload (const std::vector<unsigned char>& bytes, juce::var& payload)
    {
        if (! isWellFormedUtf8 (bytes.data(), bytes.size()))
            return false;

        // The cast to int cannot overflow, since readSignedPayload decodes at most 65536 bytes.
        const auto text = juce::String::fromUTF8 ((const char*) bytes.data(), (int) bytes.size());

        return parseGuardedJson (text, payload).wasOk()
            && payload.getDynamicObject() != nullptr
            && toInt64 (payload["schema"]) == 1
            && payload["channel"].toString() == "stable"
            && isValidUpdateVersion (payload["version"].toString());
    }

    // Copies without judging: a missing `windows` object leaves empty texts and size 0, which
    // isAuthorisedInstaller then refuses. The digest is lowered here because isLowerHex64 takes no
    // capitals.
    void readRelease (const juce::var& payload, UpdateCheckResult& result)
    {
        const auto windows = payload["windows"];
        result.version = payload["version"].toString();
        result.url = windows["url"].toString();
        result.sha256 = windows["sha256"].toString().toLowerCase();
        result.sizeBytes = toInt64 (windows["size_bytes"]);
        result.filename = windows["filename"].toString();
    }

    // A leading "~" would make the folder's child a home folder path.
    bool isAcceptableFileName (const juce::String& name)
    {
        return name.isNotEmpty()
            && ! name.startsWithChar ('~')
            && ! name.contains ("..")
            && ! name.containsAnyOf ("/\\:")
            && name.endsWithIgnoreCase (".exe");
    }

    bool isAuthorisedInstaller (const UpdateCheckResult& release, bool allowLocal)
    {
        // The subtraction folds both ends of the size range into one unsigned comparison: 1
        // becomes 0 and passes, 786432000 becomes 786431999 and passes, 0 wraps to the largest
        // unsigned value and fails. The URL's path must also end in the declared file name,
        // matched with case.
        return isAllowedUpdateUrl (release.url, allowLocal)
            && isLowerHex64 (release.sha256)
            && (juce::uint64) (release.sizeBytes - 1) <= (juce::uint64) (maxInstallerBytes - 1)
            && isAcceptableFileName (release.filename)
            && pathOfUrl (release.url).endsWith (release.filename);
    }
}

juce::Result fetchUpdateManifest (const juce::String& url, juce::MemoryOutputStream& destination,
                                  size_t maxBytes, bool allowLocal, UpdateCancel* cancel)
{
    if (! isAllowedUpdateUrl (url, allowLocal))
        return failure ("URL de actualización no autorizada.");

    const auto stream = createHttpStream (makeFileRequest (url, jsonFileHeaders));
    // Registered before connect, so that a cancel can reach the connection attempt as well as the
    // reads. Being declared after `stream`, the watch is destroyed before it.
    const ScopedStreamWatch watch (cancel, stream);

    if (! stream->connect())
        return failure ("No se pudo conectar con el canal oficial de actualizaciones.");

    const auto status = stream->getStatusCode();

    if (status == 404)
        return failure ("El canal oficial de actualizaciones aún no está publicado.");

    if (status != 200)
        return failure ("No se pudo consultar el canal oficial de actualizaciones.");

    return readManifestBody (*stream, destination, maxBytes);
}

UpdateCheckResult checkForUpdate (const juce::String& manifestUrl, const juce::String& currentVersion,
                                  const juce::String& publicKeyHex, bool allowLocal, UpdateCancel* cancel)
{
    juce::MemoryOutputStream body;
    const auto fetched = fetchUpdateManifest (manifestUrl, body, maxManifestBytes, allowLocal, cancel);

    if (fetched.failed())
    {
        UpdateCheckResult result;
        result.error = fetched;
        return result;
    }

    // Bytes that are not UTF-8 are no manifest; the verification then refuses the empty text.
    const auto text = isWellFormedUtf8 (body.getData(), body.getDataSize()) ? body.toUTF8() : juce::String();
    return verifyUpdateManifest (text, currentVersion, publicKeyHex, allowLocal);
}

UpdateCheckResult verifyUpdateManifest (const juce::String& manifestText, const juce::String& currentVersion,
                                        const juce::String& publicKeyHex, bool allowLocal)
{
    // sodium_init returns 1 when the library was set up before, so only negative values are
    // failures. A malformed `currentVersion` must stop here: isNewerUpdateVersion would answer
    // false for it, which reads as being up to date.
    if (sodium_init() < 0 || ! isValidUpdateVersion (currentVersion) || ! isLowerHex64 (publicKeyHex))
        return failedCheck ("Configuración criptográfica de actualización inválida.");

    std::vector<unsigned char> payloadBytes;

    if (! readSignedPayload (manifestText, publicKeyHex, payloadBytes))
        return failedCheck ("La firma Ed25519 del manifiesto no es válida.");

    juce::var payload;

    if (! parseCompatiblePayload (payloadBytes, payload))
        return failedCheck ("Manifiesto de actualización no compatible.");

    UpdateCheckResult result;
    readRelease (payload, result);

    if (! isAuthorisedInstaller (result, allowLocal))
    {
        result.error = failure ("Instalador de actualización no autorizado.");
        return result;
    }

    // An equal or older release leaves this false with `error` ok.
    result.updateAvailable = isNewerUpdateVersion (result.version, currentVersion);
    return result;
}

} // namespace krd
