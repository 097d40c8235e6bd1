#include "platform/DefaultApplication.h"
#include "tests/support/MainComponentTestAccess.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UiEvents.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace krd
{
namespace
{
/** A desktop of the test's own, set up before anything reads the desktop's folders: a browser
    that writes each address it is given into a log and exits, and a file manager whose program
    is missing, so that folders have no working opener; both are the user's chosen defaults.
    Nothing of the machine's own applications takes part.
*/
class TestDesktop : public ::testing::Environment
{
public:
    static juce::File root()      { return folder(); }
    static juce::File openedLog() { return folder().getChildFile ("opened.log"); }

    void SetUp() override
    {
        const auto data = folder().getChildFile ("data");
        const auto applications = data.getChildFile ("applications");
        applications.createDirectory();

        const auto browser = folder().getChildFile ("browser.sh");
        writeLines (browser, "#!/bin/sh\nprintf '%s\\n' \"$1\" >>'" + openedLog().getFullPathName() + "'\n");
        browser.setExecutePermission (true);

        writeDesktopEntry (applications.getChildFile ("krd-test-browser.desktop"), browser, "x-scheme-handler/https");
        writeDesktopEntry (applications.getChildFile ("krd-test-files.desktop"),
                           folder().getChildFile ("missing-file-manager"), "inode/directory");

        const auto config = folder().getChildFile ("config");
        config.createDirectory();
        writeLines (config.getChildFile ("mimeapps.list"),
                    "[Default Applications]\nx-scheme-handler/https=krd-test-browser.desktop\n"
                    "inode/directory=krd-test-files.desktop\n");

        for (auto [name, value] : { std::pair { "XDG_DATA_HOME", data }, { "XDG_DATA_DIRS", data },
                                    { "XDG_CONFIG_HOME", config }, { "XDG_CONFIG_DIRS", config } })
            test::setEnvironmentVariable (name, value.getFullPathName().toStdString());
    }

    void TearDown() override { folder().deleteRecursively(); }

private:
    static void writeLines (const juce::File& file, const juce::String& text)
    {
        file.replaceWithText (text, false, false, "\n");
    }

    static void writeDesktopEntry (const juce::File& file, const juce::File& program, const juce::String& mimeType)
    {
        writeLines (file, "[Desktop Entry]\nType=Application\nName=" + file.getFileNameWithoutExtension()
                              + "\nExec=" + program.getFullPathName() + " %u\nMimeType=" + mimeType + ";\n");
    }

    static const juce::File& folder()
    {
        static const auto made = test::makeUniqueTemporaryFolder ("krd-desktop-");
        return made;
    }
};

const auto* const desktop = ::testing::AddGlobalTestEnvironment (new TestDesktop);

juce::StringArray openedAddresses()
{
    juce::StringArray lines;
    TestDesktop::openedLog().readLines (lines);
    lines.removeEmptyStrings();
    return lines;
}

// Waits (generously: the machine is loaded) until the test browser has logged this many opens.
juce::StringArray waitForOpenedAddresses (int count)
{
    for (int i = 0; i < 2000 && openedAddresses().size() < count; ++i)
        juce::Thread::sleep (10);

    return openedAddresses();
}

struct ChildStates
{
    int running = 0;
    int zombies = 0;
};

// The states of this process's children, read from /proc.
ChildStates childStates()
{
    ChildStates states;
    const auto self = juce::String ((int) getpid());

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // Read as a stream: the framework reads a file by its size, which is 0 for those of /proc.
        std::ifstream file (entry.getFile().getChildFile ("stat").getFullPathName().toStdString());
        std::string line;
        std::getline (file, line);

        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const auto afterName = juce::String (line).fromLastOccurrenceOf (")", false, false).trim();
        const auto fields = juce::StringArray::fromTokens (afterName, " ", {});

        if (fields.size() < 2 || fields[1] != self)
            continue;

        if (fields[0] == "Z")
            ++states.zombies;
        else
            ++states.running;
    }

    return states;
}

ChildStates waitForChildrenToEnd()
{
    auto states = childStates();

    for (int i = 0; i < 2000 && states.running > 0; ++i)
    {
        juce::Thread::sleep (10);
        states = childStates();
    }

    return states;
}

class DefaultApplication : public ::testing::Test
{
protected:
    void SetUp() override { TestDesktop::openedLog().deleteFile(); }
};

TEST_F (DefaultApplication, OpensEachAddressAndLeavesNoChildBehind)
{
    const juce::StringArray addresses { "https://example.test/", "https://example.test/tienda/my-account/",
                                        "https://example.test/product?lang=es" };

    for (const auto& address : addresses)
        EXPECT_TRUE (openUrlInDefaultApplication (juce::URL (address))) << address;

    auto opened = waitForOpenedAddresses (addresses.size());
    opened.sort (false);
    auto expected = addresses;
    expected.sort (false);
    EXPECT_EQ (opened.joinIntoString (" "), expected.joinIntoString (" "));

    const auto children = waitForChildrenToEnd();
    EXPECT_EQ (children.running, 0);
    EXPECT_EQ (children.zombies, 0);
}

TEST_F (DefaultApplication, ReportsWhenNothingCanOpenIt)
{
    EXPECT_FALSE (openFolderInDefaultApplication (TestDesktop::root())) << "the file manager's program is missing";
    EXPECT_FALSE (openUrlInDefaultApplication (juce::URL ("krd-unhandled://nothing"))) << "no application takes it";

    EXPECT_EQ (waitForChildrenToEnd().zombies, 0);
    EXPECT_TRUE (openedAddresses().isEmpty());
}

// The window's buttons: an address that opens changes nothing on screen, one that cannot says so.
class WindowOpeners : public DefaultApplication
{
protected:
    test::ScopedVariable home { "HOME", TestDesktop::root().getFullPathName() };
    MainComponent component { false };
    MainComponentTestAccess probe { component };
};

TEST_F (WindowOpeners, WebsiteOpensInTheBrowserAndLeavesTheStatus)
{
    const auto before = probe.statusLabel().getText();

    test::click (probe.websiteButton());

    EXPECT_EQ (waitForOpenedAddresses (1).size(), 1);
    EXPECT_EQ (probe.statusLabel().getText(), before);
}

TEST_F (WindowOpeners, DownloadsFolderWithoutAFileManagerSaysSoInTheWindowsLanguage)
{
    const std::pair<bool, juce::String> cases[] = {
        { true, "No se pudo abrir la carpeta de descargas." },
        { false, "Could not open the downloads folder." },
    };

    for (const auto& [spanish, expected] : cases)
    {
        probe.isSpanish() = spanish;
        test::click (probe.openDownloadsButton());
        EXPECT_EQ (probe.statusLabel().getText(), expected);
    }
}
} // namespace
} // namespace krd
