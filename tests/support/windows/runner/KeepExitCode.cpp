// Runs a Windows program under Wine and exits with the exit code Windows gives for it.
//
// Wine ends a process with SIGKILL when the Unix side of its exit still runs half a second after
// its last thread has gone, so on a loaded machine a test program that had returned 0 could reach
// its Linux parent as killed. The code Windows recorded stays right; this program's own exit is
// short. Usage: KeepExitCode PROGRAM [ARGUMENTS...]
#include "tests/support/windows/WineStartRetry.h"

#include <windows.h>

namespace
{
// The command line after this program's own name, as the caller's quoting made it: the first
// name of a command line ends at its closing quote or at the first blank.
wchar_t* commandLineAfterOwnName()
{
    auto* text = GetCommandLineW();

    if (*text == L'"')
    {
        for (++text; *text != 0 && *text != L'"'; ++text) {}

        if (*text == L'"')
            ++text;
    }
    else
    {
        while (*text != 0 && *text != L' ' && *text != L'\t')
            ++text;
    }

    while (*text == L' ' || *text == L'\t')
        ++text;

    return text;
}
} // namespace

int main()
{
    auto* commandLine = commandLineAfterOwnName();

    if (*commandLine == 0)
        return 125;

    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle (STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle (STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle (STD_ERROR_HANDLE);
    PROCESS_INFORMATION started {};

    const auto startedOk = krd::test::startRetryingWineFailures ([&]
    {
        return CreateProcessW (nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started) != FALSE;
    });

    if (! startedOk)
        return 126;

    CloseHandle (started.hThread);
    WaitForSingleObject (started.hProcess, INFINITE);
    DWORD exitCode = 127;
    GetExitCodeProcess (started.hProcess, &exitCode);
    CloseHandle (started.hProcess);
    return (int) exitCode;
}
