#include "services/install/InstallerRun.h"

#include "services/install/InstallerRunCommand.h"
#include "services/install/InstallerRunResult.h"

#include <algorithm>

namespace krd
{

namespace
{
    constexpr size_t markerSearchLength = 8388608;
    const char innoSetupMarker[] = "Inno Setup Setup Data (";
}

bool isInnoSetupInstaller (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    juce::MemoryBlock head;
    auto numRead = in.readIntoMemoryBlock (head, (ssize_t) markerSearchLength);

    if (numRead == 0)
        return false;

    auto* begin = static_cast<const char*> (head.getData());
    auto* end = begin + numRead;
    // Leaves out the terminating NUL, which sizeof counts and which need not follow the marker in
    // the file.
    auto* markerEnd = innoSetupMarker + sizeof (innoSetupMarker) - 1;
    return std::search (begin, end, innoSetupMarker, markerEnd) != end;
}

juce::Result runInstaller (const juce::File& installer,
                           InstallOutcome& outcome,
                           std::function<bool()> cancel,
                           double waitLimitMs)
{
    if (cancel && cancel())
        return juce::Result::fail ("Instalacion cancelada.");

    if (! installer.hasFileExtension ("msi") && ! isInnoSetupInstaller (installer))
    {
        outcome.packageStillNeeded = true;
        return juce::Result::fail ("Este EXE no admite la instalacion automatica de Inno Setup. Abre el paquete desde Descargas.");
    }

    auto run = launchAndWait (buildInstallerCommand (installer), cancel, waitLimitMs);
    return judgeInstallerRun (run, getInstallerLogFile (installer), outcome);
}

} // namespace krd
