#include "tests/support/HostTool.h"

#include "tests/support/UniqueTemporaryFolder.h"

#include <windows.h>

namespace krd::test
{

namespace
{
    // Wine's own call from its drive letters to the host's paths.
    using PathConversion = char* (CDECL*) (const wchar_t*);

    // One argument as the command-line parser of start.exe reads it back: in double quotes,
    // with the quotes inside escaped.
    juce::String quotedArgument (const juce::String& argument)
    {
        return "\"" + argument.replace ("\"", "\\\"") + "\"";
    }

    bool startHidden (const juce::String& commandLine)
    {
        STARTUPINFOW startup {};
        startup.cb = sizeof (startup);
        PROCESS_INFORMATION started {};
        juce::HeapBlock<wchar_t> writable (commandLine.length() + 1, true);
        commandLine.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (writable.get()),
                                 (size_t) (commandLine.length() + 1) * sizeof (wchar_t));

        if (! CreateProcessW (nullptr, writable, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started))
            return false;

        CloseHandle (started.hThread);
        CloseHandle (started.hProcess);
        return true;
    }
}

juce::String hostPathOf (const juce::File& file)
{
    auto convert = reinterpret_cast<PathConversion> (
        reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (L"kernel32.dll"), "wine_get_unix_file_name")));

    if (convert == nullptr)
        return {};

    auto* path = convert (file.getFullPathName().toWideCharPointer());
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

    auto commandLine = juce::String ("start.exe /unix /bin/sh -c ")
                     + quotedArgument ("out=$1; shift; if \"$@\" > \"$out.part\"; then mv \"$out.part\" \"$out\"; else touch \"$out.failed\"; fi")
                     + " sh " + quotedArgument (outputPath) + " " + quotedArgument (KRD_HOST_PYTHON) + " " + quotedArgument (scriptPath);

    for (auto& argument : arguments)
        commandLine << " " << quotedArgument (argument);

    if (outputPath.isNotEmpty() && scriptPath.isNotEmpty() && startHidden (commandLine))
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
