/*
 * Turns an installer file into the description of an unattended process launch; nothing is started
 * here. buildInstallerCommand picks one of two builders by file extension, gives either one the
 * same log path, and sets the working folder last.
 */
#include "services/InstallerRunCommand.h"

namespace krd
{

namespace
{
    ProcessLaunch buildMsiCommand (const juce::File& installer, const juce::File& log)
    {
        ProcessLaunch launch;
        launch.program = getMsiexecProgram();
        // With /qn, msiexec shows no interface and cannot raise an elevation prompt itself, so the
        // launch has to ask for it.
        launch.elevated = true;
        launch.arguments = { { "/i", {} },
                             { {}, installer.getFullPathName() },
                             { "/qn", {} },
                             { "/norestart", {} },
                             { "/L*v", {} },
                             { {}, log.getFullPathName() } };
        return launch;
    }

    ProcessLaunch buildInnoSetupCommand (const juce::File& installer, const juce::File& log)
    {
        ProcessLaunch launch;
        launch.program = installer;
        launch.elevated = false;
        // /RESTARTEXITCODE makes Inno Setup report a needed restart with 3010, the code msiexec
        // uses too, while /NORESTART keeps it from restarting.
        launch.arguments = { { "/VERYSILENT", {} },
                             { "/SUPPRESSMSGBOXES", {} },
                             { "/SP-", {} },
                             { "/NORESTART", {} },
                             { "/NOCLOSEAPPLICATIONS", {} },
                             { "/NORESTARTAPPLICATIONS", {} },
                             { "/RESTARTEXITCODE=3010", {} },
                             { "/LOG=", log.getFullPathName() } };
        return launch;
    }
}

juce::File getInstallerLogFile (const juce::File& installer)
{
    // "setup.msi" logs to "setup-install.log" in the same folder.
    return installer.getSiblingFile (installer.getFileNameWithoutExtension() + "-install.log");
}

ProcessLaunch buildInstallerCommand (const juce::File& installer)
{
    auto log = getInstallerLogFile (installer);
    // The extension test ignores case; whatever is not an MSI is run as an Inno Setup program.
    auto launch = installer.hasFileExtension ("msi") ? buildMsiCommand (installer, log)
                                                     : buildInnoSetupCommand (installer, log);
    launch.workingFolder = installer.getParentDirectory();
    return launch;
}

} // namespace krd
