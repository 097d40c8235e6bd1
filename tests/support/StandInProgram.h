#pragma once

#include <juce_core/juce_core.h>

namespace krd::test
{

/** A stand-in program (a shell script): it notes beside itself, in a file named `markerName`,
    that it ran and with how many arguments. Started through its descriptor (as /proc/self/fd/N)
    it finds its folder as the working folder. Stand-ins with markers of one length have one size.
*/
inline juce::String standInProgram (const juce::String& markerName)
{
    return "#!/bin/sh\ncase \"$0\" in /proc/*) ;; *) cd \"$(dirname \"$0\")\" ;; esac\n"
           "echo \"$#\" > " + markerName + "\n";
}

// A started program is not waited for: its note appears some time after the start returned.
inline bool noteAppears (const juce::File& note)
{
    for (int round = 0; round < 500 && note.loadFileAsString().isEmpty(); ++round)
        juce::Thread::sleep (10);

    return note.loadFileAsString().isNotEmpty();
}

} // namespace krd::test
