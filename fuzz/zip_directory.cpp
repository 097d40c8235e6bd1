// Fuzz target for the ZIP central directory reader and the name checks every entry passes
// before the framework sees it: any bytes as an archive, read the way extraction reads it.

#include "services/guards/Utf8Check.h"
#include "services/install/ZipDirectory.h"
#include "services/install/ZipSafety.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream archive (data, size, false);

    for (auto& entry : krd::readZipDirectory (archive))
    {
        if (! krd::isWellFormedUtf8 (entry.name.getData(), entry.name.getSize()))
            continue;

        auto name = juce::String::fromUTF8 (static_cast<const char*> (entry.name.getData()), (int) entry.name.getSize());
        krd::isUnsafeZipPath (name);
    }

    return 0;
}
