// libFuzzer target: a media access reply and the PLUS error text of the same reply. The first
// byte picks the HTTP status; the rest is the reply's bytes.
#include "plus/media/MediaAccessReply.h"
#include "plus/media/PlusErrorText.h"
#include "services/guards/JsonGuard.h"
#include "services/guards/Utf8Check.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    static constexpr int statuses[] = { 0, 200, 206, 301, 401, 403, 404, 415, 429, 500, 503 };
    const auto status = statuses[data[0] % (sizeof (statuses) / sizeof (statuses[0]))];
    ++data;
    --size;

    if (! krd::isWellFormedUtf8 (data, size))
        return 0;

    krd::ApiResponse response;
    response.status = status;

    if (krd::parseGuardedJson (juce::String::fromUTF8 ((const char*) data, (int) size), response.json).failed())
        return 0;

    constexpr juce::int64 now = 1'800'000'000;
    krd::MediaAccess access;

    if (krd::parseMediaAccess (response.json, access, now).wasOk()
         && (access.size < 1 || access.expiresAt <= now || access.expiresAt > now + 150))
        __builtin_trap();

    if (krd::plusErrorMessage (response, true).isEmpty() || krd::plusErrorMessage (response, false).isEmpty())
        __builtin_trap();

    return 0;
}
