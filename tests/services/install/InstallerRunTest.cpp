#include "services/install/InstallerRun.h"
#include "services/install/InstallerRunCommand.h"
#include "services/install/InstallerRunResult.h"
#include "tests/services/install/InstallSandbox.h"
#include "tests/services/install/StandInInstaller.h"

#include <gtest/gtest.h>

#include <csignal>

namespace krd
{

namespace
{
    using Status = ProcessWaitResult::Status;

    // No test creates this file; its path only has to turn up in the expected messages.
    const juce::File logFile ("/downloads/KRD Lumbra-install.log");

    struct RunCase
    {
        Status status;
        int exitCode;
        int systemError;
        const char* text;       // empty: success
        bool rebootRequired;
        bool packageStillNeeded = false;   // the installer may still be running from it
    };

    class InstallerRunJudgementTest : public testing::TestWithParam<RunCase> {};

    TEST_P (InstallerRunJudgementTest, TurnsRunIntoResult)
    {
        ProcessWaitResult run;
        run.status = GetParam().status;
        run.exitCode = GetParam().exitCode;
        run.systemError = GetParam().systemError;
        InstallOutcome outcome;

        auto result = judgeInstallerRun (run, logFile, outcome);

        EXPECT_EQ (result.getErrorMessage(), juce::String (GetParam().text));
        EXPECT_EQ (result.wasOk(), juce::String (GetParam().text).isEmpty());
        EXPECT_EQ (outcome.rebootRequired, GetParam().rebootRequired);
        EXPECT_EQ (outcome.packageStillNeeded, GetParam().packageStillNeeded);
    }

    INSTANTIATE_TEST_SUITE_P (Runs, InstallerRunJudgementTest, testing::Values (
        RunCase { Status::exited, 0, 0, "", false },
        RunCase { Status::exited, 3010, 0, "", true },
        RunCase { Status::exited, 2, 0, "La instalacion no se ha completado (codigo 2). Cierra el DAW y reintenta. Registro: /downloads/KRD Lumbra-install.log", false },
        RunCase { Status::exited, 1603, 0, "La instalacion no se ha completado (codigo 1603). Cierra el DAW y reintenta. Registro: /downloads/KRD Lumbra-install.log", false },
        RunCase { Status::exited, -1073741819, 0, "La instalacion no se ha completado (codigo -1073741819). Cierra el DAW y reintenta. Registro: /downloads/KRD Lumbra-install.log", false },
        RunCase { Status::startRefused, 0, 1223, "Has cancelado el permiso de instalacion de Windows.", false },
        RunCase { Status::startFailed, 0, 2, "No se pudo iniciar la instalacion (Windows 2).", false },
        RunCase { Status::stillRunning, 0, 0, "El instalador sigue ejecutandose en Windows. Espera a que termine antes de reintentar.", false, true },
        RunCase { Status::waitFailed, 0, 0, "No se pudo consultar el resultado del instalador.", false, true },
        RunCase { Status::exitCodeUnreadable, 0, 0, "No se pudo comprobar el resultado de la instalacion.", false }));

    TEST (InstallerRunCommand, BuildsSilentCommands)
    {
        juce::File folder ("/downloads/Club/kalbrin_pro");

        // The suffix in capitals still has to select the MSI command.
        auto msi = buildInstallerCommand (folder.getChildFile ("Kalbrin Pro.MSI"));
        EXPECT_EQ (msi.program, getMsiexecProgram());
        EXPECT_TRUE (msi.elevated);
        EXPECT_EQ (msi.workingFolder, folder);
        // Only arguments with spaces are quoted. The log sits beside the package and takes its
        // name without the suffix: "Kalbrin Pro.MSI" gives "Kalbrin Pro-install.log".
        EXPECT_EQ (joinWindowsParameters (msi.arguments),
                   "/i \"/downloads/Club/kalbrin_pro/Kalbrin Pro.MSI\" /qn /norestart /L*v \"/downloads/Club/kalbrin_pro/Kalbrin Pro-install.log\"");

        auto exe = buildInstallerCommand (folder.getChildFile ("Kalbrin Pro Setup.exe"));
        EXPECT_EQ (exe.program, folder.getChildFile ("Kalbrin Pro Setup.exe"));
        EXPECT_FALSE (exe.elevated);
        EXPECT_EQ (exe.workingFolder, folder);
        // The quotes start after "/LOG=", around the path alone, and not around the whole
        // argument. /RESTARTEXITCODE=3010 makes the EXE report a needed restart with the same code
        // as the one judged above.
        EXPECT_EQ (joinWindowsParameters (exe.arguments),
                   "/VERYSILENT /SUPPRESSMSGBOXES /SP- /NORESTART /NOCLOSEAPPLICATIONS /NORESTARTAPPLICATIONS "
                   "/RESTARTEXITCODE=3010 /LOG=\"/downloads/Club/kalbrin_pro/Kalbrin Pro Setup-install.log\"");
    }

    TEST (InnoSetupMarker, IsLookedForInFirst8MiBOnly)
    {
        test::InstallSandbox sandbox;
        const juce::String marker ("Inno Setup Setup Data (");
        // 8 * 1024 * 1024 bytes.
        constexpr int limit = 8388608;

        auto writeWithMarkerAt = [&] (int offset)
        {
            auto file = sandbox.downloads.getChildFile ("setup-" + juce::String (offset) + ".exe");
            // Zero-filled, so the marker cannot turn up anywhere but at the offset under test.
            juce::MemoryBlock content ((size_t) offset, true);
            // The marker is plain ASCII, so its length in characters is also its length in bytes.
            content.append (marker.toRawUTF8(), (size_t) marker.length());
            file.replaceWithData (content.getData(), content.getSize());
            return file;
        };

        EXPECT_TRUE (isInnoSetupInstaller (writeWithMarkerAt (0)));
        // The marker has 23 characters. At offset 8388585 its last byte is the last one inside the
        // limit; one byte further on it is cut off and must not be found.
        EXPECT_TRUE (isInnoSetupInstaller (writeWithMarkerAt (limit - marker.length())));
        EXPECT_FALSE (isInnoSetupInstaller (writeWithMarkerAt (limit - marker.length() + 1)));
    }

    class InstallerRunTest : public testing::Test
    {
    protected:
        juce::File writeInstaller (const test::StandInInstaller& standIn, const juce::String& name = "Lumbra Setup.exe")
        {
            auto installer = folder.getChildFile (name);
            // An EXPECT and not an ASSERT, because an ASSERT can only be used in a function that
            // returns void.
            EXPECT_TRUE (standIn.writeTo (installer));
            return installer;
        }

        // A stand-in given up on at once may not have written its process id yet.
        static int waitForPidRecord (const juce::File& installer)
        {
            auto record = test::StandInInstaller::getPidRecord (installer);

            // Waits up to 200 * 50 ms, which is ten seconds. If the record is still empty then,
            // the text converts to 0, which the caller has to refuse as a process id.
            for (int attempt = 0; attempt < 200 && record.getSize() == 0; ++attempt)
                juce::Thread::sleep (50);

            return record.loadFileAsString().trim().getIntValue();
        }

        static juce::StringArray readRunRecord (const juce::File& installer)
        {
            // The first line is the folder the process ran in, followed by one line for each
            // argument. Trimming the end keeps a final line break from adding an empty entry.
            return juce::StringArray::fromLines (test::StandInInstaller::getRunRecord (installer).loadFileAsString().trimEnd());
        }

        test::InstallSandbox sandbox;
        // Built from the sandbox, so it has to be declared after it.
        const juce::File folder { sandbox.downloads.getChildFile ("Free/krd-ossaly") };
        InstallOutcome outcome;
    };

    TEST_F (InstallerRunTest, RunsInnoSetupInstallerSilentlyFromItsFolder)
    {
        folder.createDirectory();
        auto installer = writeInstaller ({});

        auto result = runInstaller (installer, outcome, {});

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_FALSE (outcome.rebootRequired);
        auto log = folder.getChildFile ("Lumbra Setup-install.log");
        // The record holds the log path without quotes: they belong to the command line, and the
        // process receives the bare argument.
        EXPECT_EQ (readRunRecord (installer),
                   juce::StringArray (folder.getFullPathName(), "/VERYSILENT", "/SUPPRESSMSGBOXES", "/SP-", "/NORESTART",
                                      "/NOCLOSEAPPLICATIONS", "/NORESTARTAPPLICATIONS", "/RESTARTEXITCODE=3010",
                                      "/LOG=" + log.getFullPathName()));
        EXPECT_TRUE (log.existsAsFile());
    }

    TEST_F (InstallerRunTest, ReportsFailingExitCodeWithLog)
    {
        folder.createDirectory();
        test::StandInInstaller standIn;
        standIn.exitCode = 2;

        auto result = runInstaller (writeInstaller (standIn), outcome, {});

        EXPECT_EQ (result.getErrorMessage(),
                   "La instalacion no se ha completado (codigo 2). Cierra el DAW y reintenta. Registro: "
                       + folder.getChildFile ("Lumbra Setup-install.log").getFullPathName());
    }

    // The same wait that gives up after 20 minutes, with a limit a test can wait for; the
    // installer goes on running afterwards.
    TEST_F (InstallerRunTest, LeavesInstallerRunningAfterLimitOrCancel)
    {
        folder.createDirectory();
        test::StandInInstaller standIn;
        // Longer than the 300 ms limit and the ten seconds waitForPidRecord may take together, so
        // the process cannot have ended by itself when the test looks for it.
        standIn.sleepSeconds = 30;

        int cancelCalls = 0;
        // The first call answers no and lets the installer start; the second, made while waiting
        // for it, gives up.
        auto cancelOnSecondCall = [&cancelCalls] { return ++cancelCalls >= 2; };
        // The first case has no cancel function and stops at the time limit. The second keeps the
        // full limit, so only the cancel can end its wait.
        const std::vector<std::pair<std::function<bool()>, double>> stops {
            { {}, 300.0 },
            { cancelOnSecondCall, installerWaitLimitMs },
        };

        for (auto& [cancel, limit] : stops)
        {
            // Each case gets a file name of its own, so the second one cannot read the process id
            // left by the first.
            auto installer = writeInstaller (standIn, "setup-" + juce::String (limit) + ".exe");
            auto result = runInstaller (installer, outcome, cancel, limit);

            EXPECT_EQ (result.getErrorMessage(), "El instalador sigue ejecutandose en Windows. Espera a que termine antes de reintentar.");
            auto pid = waitForPidRecord (installer);
            // Has to stop the test here, because kill with a pid of 0 would signal the test's own
            // process group.
            ASSERT_GT (pid, 0);
            // Signal 0 sends nothing and only asks whether the process exists.
            EXPECT_EQ (kill (pid, 0), 0) << "the installer should still be running";
            kill (pid, SIGKILL);
        }
    }

    TEST_F (InstallerRunTest, NeverStartsExeThatIsNotInnoSetup)
    {
        folder.createDirectory();
        test::StandInInstaller standIn;
        standIn.innoSetupMarker = false;
        auto other = writeInstaller (standIn, "nsis-setup.exe");
        auto empty = folder.getChildFile ("empty.exe");
        empty.create();

        // An EXE without the marker, an empty one and a missing one get the same answer. The
        // missing run record shows that none of them was started.
        for (auto& installer : { other, empty, folder.getChildFile ("missing.exe") })
        {
            EXPECT_EQ (runInstaller (installer, outcome, {}).getErrorMessage(),
                       "Este EXE no admite la instalacion automatica de Inno Setup. Abre el paquete desde Descargas.");
            EXPECT_FALSE (test::StandInInstaller::getRunRecord (installer).exists());
        }
    }

    TEST_F (InstallerRunTest, DoesNotStartWhenCancelled)
    {
        folder.createDirectory();
        auto installer = writeInstaller ({});

        // The cancel function is asked before the start, so a yes on the first call leaves no
        // process behind.
        EXPECT_EQ (runInstaller (installer, outcome, [] { return true; }).getErrorMessage(), "Instalacion cancelada.");
        EXPECT_FALSE (test::StandInInstaller::getRunRecord (installer).exists());
    }

    TEST_F (InstallerRunTest, RunsMsiThroughMsiexecWithVerboseLog)
    {
        auto bin = sandbox.root.getChildFile ("bin");
        bin.createDirectory();
        auto msiexec = bin.getChildFile ("msiexec");
        ASSERT_TRUE (test::StandInInstaller().writeTo (msiexec));
        test::ScopedSearchPath searchPath (bin);
        folder.createDirectory();
        auto package = folder.getChildFile ("Ossaly.msi");
        package.replaceWithText ("not read");

        auto result = runInstaller (package, outcome, {});

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        auto log = folder.getChildFile ("Ossaly-install.log");
        EXPECT_EQ (readRunRecord (msiexec),
                   juce::StringArray (folder.getFullPathName(), "/i", package.getFullPathName(), "/qn", "/norestart",
                                      "/L*v", log.getFullPathName()));
        EXPECT_TRUE (log.existsAsFile());
    }
}

} // namespace krd
