// libFuzzer target: the Club PLUS catalogue reply, from raw bytes through the JSON guard.
#include "plus/catalogue/PlusCatalogue.h"
#include "services/guards/JsonGuard.h"
#include "services/guards/Utf8Check.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (! krd::isWellFormedUtf8 (data, size))
        return 0;

    juce::var reply;

    if (krd::parseGuardedJson (juce::String::fromUTF8 ((const char*) data, (int) size), reply).failed())
        return 0;

    std::vector<krd::PlusVideo> videos;
    const auto result = krd::parsePlusCatalogue (reply, videos);

    // An accepted list keeps every rule of the catalogue.
    if (result.wasOk())
        for (const auto& video : videos)
            if (video.id.length() != 24 || video.title.isEmpty() || video.title.length() > 200
                 || video.categories.size() > 12 || ! (video.durationSeconds >= 0.0 && video.durationSeconds <= 86400.0))
                __builtin_trap();

    return 0;
}
