/*
 * Generates the shell script that poses as an installer and helps tests to start it, by execute
 * permission or by a folder put first in PATH.
 */
#include "tests/services/install/StandInInstaller.h"

#include <cstdlib>
#include <sys/stat.h>

namespace krd::test
{

juce::File StandInInstaller::getRunRecord (const juce::File& installer)
{
    // Has to match "$0.ran" in the script: setup.exe leaves setup.exe.ran beside itself.
    return installer.getSiblingFile (installer.getFileName() + ".ran");
}

juce::File StandInInstaller::getPidRecord (const juce::File& installer)
{
    return installer.getSiblingFile (installer.getFileName() + ".pid");
}

bool StandInInstaller::writeTo (const juce::File& file) const
{
    juce::String script;
    // The log path is the rest of "/LOG=path" or, after "/L*v", the whole next argument. A
    // positive sleepSeconds leaves exitCode unused.
    script << "#!/bin/sh\n"
           << (innoSetupMarker ? "# Inno Setup Setup Data (6.2.2)\n" : "# Nullsoft Install System\n")
           << "echo $$ > \"$0.pid\"\n"
           << "{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > \"$0.ran\"\n"
           << "log=\nfor a in \"$@\"; do\n"
           << "  case \"$log\" in next) log=\"$a\"; continue;; esac\n"
           << "  case \"$a\" in /LOG=*) log=\"${a#/LOG=}\";; /L\\*v) log=next;; esac\n"
           << "done\n"
           << "[ -n \"$log\" ] && echo 'stand-in log' > \"$log\"\n"
           // exec: the recorded process id stays that of the one process left running.
           << (sleepSeconds > 0 ? "exec sleep " + juce::String (sleepSeconds) : "exit " + juce::String (exitCode)) << "\n";

    // The "\n" overrides JUCE's default "\r\n", with which the system would look for an
    // interpreter named "/bin/sh\r".
    return file.replaceWithText (script, false, false, "\n") && makeExecutable (file);
}

bool makeExecutable (const juce::File& file)
{
    return chmod (file.getFullPathName().toRawUTF8(), 0755) == 0;
}

ScopedSearchPath::ScopedSearchPath (const juce::File& folder)
    : path ("PATH", folder.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", {}))
{
}

} // namespace krd::test
