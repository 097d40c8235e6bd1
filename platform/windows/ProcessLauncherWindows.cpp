/*
 * Starts a program through the shell, elevated if asked, and waits for it on the calling thread.
 * launchAndWait sets up COM, runs ShellExecuteExW and hands the process handle to waitForExit,
 * which polls for the end, a cancel request or the time limit. Giving up does not end the process:
 * it goes on running and only the handle is closed.
 */
#include "platform/ProcessLauncher.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

namespace krd
{

namespace
{
    // Balances CoInitializeEx on this thread, only when it succeeded (S_OK or S_FALSE).
    class ComScope
    {
    public:
        ComScope()
            : result (CoInitializeEx (nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))
        {
        }

        ~ComScope()
        {
            // S_FALSE means COM was already initialised here, yet it still counts and needs its
            // own CoUninitialize. A failure, such as a thread already in the other apartment
            // model, added nothing to undo.
            if (result == S_OK || result == S_FALSE)
                CoUninitialize();
        }

    private:
        HRESULT result;

        JUCE_DECLARE_NON_COPYABLE (ComScope)
    };

    // Owns the handle and closes it on every way out of launchAndWait. Closing it does not affect
    // the process.
    class ProcessHandle
    {
    public:
        explicit ProcessHandle (HANDLE h) : handle (h) {}
        ~ProcessHandle() { CloseHandle (handle); }

        HANDLE get() const noexcept { return handle; }

    private:
        HANDLE handle;

        JUCE_DECLARE_NON_COPYABLE (ProcessHandle)
    };

    constexpr DWORD pollIntervalMs = 100;
    constexpr ULONG launchMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    static_assert (launchMask == 0x540, "wait for the process, no asynchronous start, no error dialogs");

    using Status = ProcessWaitResult::Status;

    // Checks the process every 100 ms. With a limit of 250 the waits end near 100, 200 and 300, so
    // stillRunning comes at about 300. A process that ends within a wait is reported as exited,
    // even if cancel would have said yes.
    ProcessWaitResult waitForExit (const ProcessHandle& process,
                                   const std::function<bool()>& cancel,
                                   double waitLimitMs)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();

        for (;;)
        {
            auto waited = WaitForSingleObject (process.get(), pollIntervalMs);

            if (waited == WAIT_OBJECT_0)
                break;

            if (waited != WAIT_TIMEOUT)
                return ProcessWaitResult { Status::waitFailed };

            if ((cancel && cancel()) || juce::Time::getMillisecondCounterHiRes() - start > waitLimitMs)
                return ProcessWaitResult { Status::stillRunning };
        }

        DWORD exitCode = 0;

        // The wait has already seen the process end, so 259 (STILL_ACTIVE) would be a genuine exit
        // code here.
        if (! GetExitCodeProcess (process.get(), &exitCode))
            return ProcessWaitResult { Status::exitCodeUnreadable };

        // Reinterpreted as signed: 0xFFFFFFFF becomes -1.
        return ProcessWaitResult { Status::exited, 0, (int) (juce::int32) exitCode };
    }
}

ProcessWaitResult launchAndWait (const ProcessLaunch& launch,
                                 const std::function<bool()>& cancel,
                                 double waitLimitMs)
{
    ComScope com;

    // These strings must live until ShellExecuteExW returns, as info only points into them.
    auto program = launch.program.getFullPathName();
    auto parameters = joinWindowsParameters (launch.arguments);
    auto folder = launch.workingFolder.getFullPathName();

    SHELLEXECUTEINFOW info {};
    static_assert (sizeof (void*) != 8 || sizeof (info) == 112, "SHELLEXECUTEINFOW layout");
    info.cbSize = sizeof (info);
    info.fMask = launchMask;
    info.hwnd = nullptr;
    info.lpVerb = launch.elevated ? L"runas" : L"open";
    info.lpFile = program.toWideCharPointer();
    info.lpParameters = parameters.toWideCharPointer();
    info.lpDirectory = folder.toWideCharPointer();
    info.nShow = SW_HIDE;

    // Success without a process handle takes the failure path too, as there would be nothing to
    // wait for.
    if (! ShellExecuteExW (&info) || info.hProcess == nullptr)
    {
        auto error = GetLastError();

        // What Windows reports when the user declines the elevation prompt.
        if (error == ERROR_CANCELLED)
            return ProcessWaitResult { Status::startRefused };

        return ProcessWaitResult { Status::startFailed, (int) error };
    }

    ProcessHandle process (info.hProcess);
    return waitForExit (process, cancel, waitLimitMs);
}

juce::File getMsiexecProgram()
{
    // A full path, so the shell has no need to search for the program.
    return juce::File::getSpecialLocation (juce::File::windowsSystemDirectory).getChildFile ("msiexec.exe");
}

} // namespace krd
