#include "tests/support/windows/HostStart.h"

#include "tests/support/windows/WineStartRetry.h"

#include <windows.h>

namespace krd::test
{

namespace
{
    // One argument as the command-line parser of start.exe reads it back: in double quotes,
    // with the quotes inside escaped.
    juce::String quotedArgument (const juce::String& argument)
    {
        return "\"" + argument.replace ("\"", "\\\"") + "\"";
    }
}

juce::Result startOnHost (const juce::StringArray& programAndArguments)
{
    juce::String commandLine ("start.exe /unix");

    for (auto& argument : programAndArguments)
        commandLine << " " << quotedArgument (argument);

    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    PROCESS_INFORMATION started {};
    juce::HeapBlock<wchar_t> writable (commandLine.length() + 1, true);
    commandLine.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (writable.get()),
                             (size_t) (commandLine.length() + 1) * sizeof (wchar_t));

    const auto startedOk = startRetryingWineFailures ([&]
    {
        return CreateProcessW (nullptr, writable, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started) != FALSE;
    });

    if (! startedOk)
        return juce::Result::fail ("start.exe did not start (Windows error " + juce::String ((int) GetLastError()) + ")");

    CloseHandle (started.hThread);
    CloseHandle (started.hProcess);
    return juce::Result::ok();
}

} // namespace krd::test
