#include "services/install/InstallerRunResult.h"

namespace krd
{

namespace
{
    constexpr int restartRequiredExitCode = 3010;

    juce::Result judgeExitCode (int exitCode, const juce::File& log, InstallOutcome& outcome)
    {
        if (exitCode == 0)
            return juce::Result::ok();

        if (exitCode == restartRequiredExitCode)
        {
            // Still a success: the restart is reported through the outcome, not as an error.
            outcome.rebootRequired = true;
            return juce::Result::ok();
        }

        return juce::Result::fail ("La instalacion no se ha completado (codigo " + juce::String (exitCode)
                                   + "). Cierra el DAW y reintenta. Registro: " + log.getFullPathName());
    }
}

juce::Result judgeInstallerRun (const ProcessWaitResult& run, const juce::File& log, InstallOutcome& outcome)
{
    using Status = ProcessWaitResult::Status;

    switch (run.status)
    {
        case Status::exited:
            return judgeExitCode (run.exitCode, log, outcome);
        case Status::startRefused:
            return juce::Result::fail ("Has cancelado el permiso de instalacion de Windows.");
        case Status::startFailed:
            return juce::Result::fail ("No se pudo iniciar la instalacion (Windows " + juce::String (run.systemError) + ").");
        case Status::stillRunning:
            outcome.packageStillNeeded = true;
            return juce::Result::fail ("El instalador sigue ejecutandose en Windows. Espera a que termine antes de reintentar.");
        case Status::waitFailed:
            outcome.packageStillNeeded = true;
            return juce::Result::fail ("No se pudo consultar el resultado del instalador.");
        case Status::exitCodeUnreadable:
            break;
    }

    return juce::Result::fail ("No se pudo comprobar el resultado de la instalacion.");
}

} // namespace krd
