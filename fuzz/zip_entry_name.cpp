// The ZIP entry-name check on arbitrary name bytes, as an archive's directory holds them: the raw
// bytes must be well-formed text before the path check reads them (as the extraction does), and a
// name that passes both stays inside the extraction folder.
#include "fuzz/support/FuzzCheck.h"
#include "services/guards/Utf8Check.h"
#include "services/install/ZipSafety.h"

using krd::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (! krd::isWellFormedUtf8 (data, size))
        return 0;

    const auto name = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);

    if (krd::isUnsafeZipPath (name))
        return 0;

    static const juce::File folder ("/krd-extraction");
    const auto path = name.replaceCharacter ('\\', '/');
    const auto target = folder.getChildFile (path);

    require (! path.startsWithChar ('/') && ! path.startsWithChar ('~') && ! path.containsChar (':'),
             "a safe name is relative, not under a home folder, and has no ':'");
    require (! juce::StringArray::fromTokens (path, "/", {}).contains (".."), "a safe name never climbs");
    require (target == folder || target.isAChildOf (folder), "a safe name stays inside the extraction folder");
    return 0;
}
