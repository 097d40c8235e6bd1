#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace krd
{

/** One command-line argument: a fixed switch, optionally followed by a full path. On Windows
    the path is written in double quotation marks right after the switch ("/LOG=" + quoted
    path); a separate process receives switch and path as one argument.
*/
struct ProcessArgument
{
    juce::String prefix;
    juce::String path;
};

// A program to start, with its arguments, working folder and whether it asks for elevation.
struct ProcessLaunch
{
    juce::File program;
    std::vector<ProcessArgument> arguments;
    juce::File workingFolder;
    bool elevated = false;
};

// How a started program ended, or why it was not waited for.
struct ProcessWaitResult
{
    enum class Status
    {
        exited,             // exitCode holds the program's exit code
        startRefused,       // the user refused the elevation prompt
        startFailed,        // systemError holds the platform's error code
        stillRunning,       // cancelled or over the time limit; the program goes on
        waitFailed,
        exitCodeUnreadable
    };

    Status status = Status::startFailed;
    int systemError = 0;
    int exitCode = 0;
};

/** Starts `launch` and waits for it, looking every 100 ms. The wait ends with stillRunning,
    leaving the program running on its own, when `cancel` (may be empty) returns true or more
    than `waitLimitMs` have passed since the start.
*/
ProcessWaitResult launchAndWait (const ProcessLaunch& launch,
                                 const std::function<bool()>& cancel,
                                 double waitLimitMs);

// The parameter text a Windows program receives: the arguments joined by blanks, paths quoted.
juce::String joinWindowsParameters (const std::vector<ProcessArgument>& arguments);

/** The Windows Installer program: msiexec.exe in the Windows system folder; elsewhere the first
    "msiexec" on the search path (Wine's), or an empty file, which then fails to start.
*/
juce::File getMsiexecProgram();

} // namespace krd
