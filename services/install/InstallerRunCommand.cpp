/*
 * Builds the launch description for an installer without starting it. An argument is a pair of
 * fixed text and value, and either half may be empty. Both kinds of installer are told not to
 * restart Windows themselves and to write a log beside the installer.
 */
#include "services/install/InstallerRunCommand.h"

namespace krd
{

namespace
{
    ProcessLaunch buildMsiCommand (const juce::File& installer, const juce::File& log)
    {
        ProcessLaunch launch;
        launch.program = getMsiexecProgram();
        launch.elevated = true;
        launch.arguments = { { "/i", {} },
                             { {}, installer.getFullPathName() },
                             { "/qn", {} },
                             { "/norestart", {} },
                             { "/L*v", {} },
                             { {}, log.getFullPathName() } };
        return launch;
    }

    // Inno Setup's switches for an unattended run; the last one takes the log path.
    const juce::String innoSetupSwitches ("/VERYSILENT /SUPPRESSMSGBOXES /SP- /NORESTART /NOCLOSEAPPLICATIONS /NORESTARTAPPLICATIONS /RESTARTEXITCODE=3010 /LOG=");

    ProcessLaunch buildInnoSetupCommand (const juce::File& installer, const juce::File& log)
    {
        auto switches = juce::StringArray::fromTokens (innoSetupSwitches, " ", {});

        ProcessLaunch launch;
        launch.program = installer;
        launch.elevated = false;

        for (int i = 0; i < switches.size() - 1; ++i)
            launch.arguments.push_back ({ switches[i], {} });

        // Switch and path share one pair here, unlike the MSI's "/L*v", whose path is an argument
        // of its own.
        launch.arguments.push_back ({ switches[switches.size() - 1], log.getFullPathName() });
        return launch;
    }
}

juce::File getInstallerLogFile (const juce::File& installer)
{
    // "Setup.exe" gives "Setup-install.log" in the same folder.
    return installer.getSiblingFile (installer.getFileNameWithoutExtension() + "-install.log");
}

ProcessLaunch buildInstallerCommand (const juce::File& installer)
{
    auto log = getInstallerLogFile (installer);
    auto launch = installer.hasFileExtension ("msi") ? buildMsiCommand (installer, log)
                                                     : buildInnoSetupCommand (installer, log);
    launch.workingFolder = installer.getParentDirectory();
    return launch;
}

} // namespace krd
