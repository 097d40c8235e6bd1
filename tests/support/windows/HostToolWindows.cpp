#include "tests/support/HostTool.h"

#include "tests/support/UniqueTemporaryFolder.h"
#include "tests/support/windows/HostStart.h"

#include <windows.h>

namespace krd::test
{

namespace
{
    // Wine's own call from its drive letters to the host's paths.
    using PathConversion = char* (CDECL*) (const wchar_t*);
}

juce::String hostPathOf (const juce::File& file)
{
    auto convert = reinterpret_cast<PathConversion> (
        reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (L"kernel32.dll"), "wine_get_unix_file_name")));

    if (convert == nullptr)
        return {};

    auto* path = convert (file.getFullPathName().toWideCharPointer());

    if (path == nullptr)
        return {};

    juce::String result { juce::CharPointer_UTF8 (path) };
    HeapFree (GetProcessHeap(), 0, path);
    return result;
}

/** "start /unix" returns before the host program ends, and hands back neither its output nor
    its exit code: a shell writes the output beside the result file and renames it into place
    only when the tool succeeded, or leaves a failure mark.
*/
juce::String runHostPython (const juce::File& script, const juce::StringArray& arguments, int timeoutMs)
{
    const auto folder = makeUniqueTemporaryFolder ("krd-host-tool-");
    const auto output = folder.getChildFile ("output"), failure = folder.getChildFile ("output.failed");
    const auto outputPath = hostPathOf (output), scriptPath = hostPathOf (script);
    juce::String result;

    juce::StringArray command { "/bin/sh", "-c",
                                "out=$1; shift; if \"$@\" > \"$out.part\"; then mv \"$out.part\" \"$out\"; else touch \"$out.failed\"; fi",
                                "sh", outputPath, KRD_HOST_PYTHON, scriptPath };
    command.addArray (arguments);

    if (outputPath.isNotEmpty() && scriptPath.isNotEmpty() && startOnHost (command).wasOk())
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! output.existsAsFile() && ! failure.existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (20);

        result = output.loadFileAsString();
    }

    folder.deleteRecursively();
    return result;
}

} // namespace krd::test
