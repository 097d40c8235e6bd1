/*
 * Runs the window's update check against a signed channel on the local backend and reads the
 * outcome from the settings panel. A test first publishes a manifest or breaks the channel, then
 * starts the check, pumps messages until updateCheckRunning turns false, and only then compares
 * the notice, the buttons and the kept release. A window built with true checks on its own; one
 * built with false checks when the button's handler is called. In these tests 0.2.6 counts as new
 * and 0.2.5 as up to date.
 */
#include "tests/app/update/UpdateFlowFixture.h"

namespace krd::test
{
namespace
{

const char* const upToDateSpanish = "KRD Software Center está al día.";
const char* const upToDateEnglish = "KRD Software Center is up to date.";

TEST_F (UpdateFlow, ASilentCheckFindingAReleaseOpensThePanel)
{
    publish ("0.2.6", makeInstaller ("KRDSoftwareCenter-0.2.6.exe"));
    MainComponent component (true);
    MainComponentTestAccess probe (component);

    // waitFor tests its condition before it pumps, so this relies on the check already counting as
    // running when the constructor returns. Otherwise the wait would end at once and the panel
    // would be read too early.
    ASSERT_TRUE (waitFor ([&] { return ! probe.updateCheckRunning(); }));

    EXPECT_TRUE (probe.settingsOpen());
    EXPECT_TRUE (probe.settingsPanel().isVisible());
    EXPECT_EQ (probe.settingsPanel().notice,
               text (probe, "Nueva versión ", "New version ") + "0.2.6"
                   + text (probe, " disponible. Descarga verificada antes de instalar.",
                           " available. Download will be verified before installation."));
    EXPECT_TRUE (probe.settingsPanel().downloadButton.isVisible());
    EXPECT_TRUE (probe.settingsPanel().downloadButton.isEnabled());
    // Must stop the test when empty, because the next line dereferences the optional.
    ASSERT_TRUE (probe.availableUpdate().has_value());
    EXPECT_EQ (probe.availableUpdate()->filename, "KRDSoftwareCenter-0.2.6.exe");
    EXPECT_EQ (requestsFor ("stable.json").size(), 1u);
}

TEST_F (UpdateFlow, ASilentCheckWithoutReleaseLeavesThePanelClosed)
{
    publish ("0.2.5", makeInstaller ("KRDSoftwareCenter-0.2.5.exe"));
    MainComponent component (true);
    MainComponentTestAccess probe (component);

    ASSERT_TRUE (waitFor ([&] { return ! probe.updateCheckRunning(); }));
    EXPECT_FALSE (probe.settingsOpen());
    EXPECT_FALSE (probe.settingsPanel().isVisible());

    // The text stays in the language active when the result arrived.
    const auto arrived = text (probe, upToDateSpanish, upToDateEnglish);
    // Id 1 is Spanish and 2 English, so this picks the language that is not active. The expected
    // notice is computed before the switch because text() follows the current language, as the
    // button label below does.
    probe.languageBox().setSelectedId (probe.isSpanish() ? 2 : 1);
    click (probe.gearButton());

    EXPECT_TRUE (probe.settingsOpen());
    EXPECT_EQ (probe.settingsPanel().notice, arrived);
    EXPECT_FALSE (probe.settingsPanel().downloadButton.isVisible());
    EXPECT_EQ (probe.settingsPanel().checkButton.getButtonText(),
               text (probe, "Buscar actualizaciones", "Check for updates"));
}

TEST_F (UpdateFlow, ACheckOnRequestReportsEachOutcome)
{
    struct Case
    {
        const char* name;
        // Runs right before its own check, since all cases share one channel folder and one
        // window.
        std::function<void()> prepare;
        juce::String spanishNotice, englishNotice;
        // Whether an update is still on offer afterwards. A failed check keeps the 0.2.6 found by
        // the first case; only the up-to-date answer clears it.
        bool releaseKept;
    };

    // The build settings carry the fixture channel's public key, so a manifest published from this
    // second channel fails the signature check.
    TestUpdateChannel otherChannel;
    const auto installer = makeInstaller ("KRDSoftwareCenter-0.2.6.exe");
    const auto notFound = juce::String::fromUTF8 ("El canal oficial de actualizaciones aún no está publicado.");
    const auto signature = juce::String::fromUTF8 ("La firma Ed25519 del manifiesto no es válida.");

    // The order matters: the first case supplies the release that the four failures must keep, and
    // the last one removes it. The 503 reply is scripted once, so the case after it reaches the
    // published files again. Failure notices are the same Spanish text in both language columns.
    const Case cases[] = {
        { "new version", [&] { publish ("0.2.6", installer); },
          juce::String::fromUTF8 ("Nueva versión 0.2.6 disponible. Descarga verificada antes de instalar."),
          "New version 0.2.6 available. Download will be verified before installation.", true },
        { "not published", [&] { backend.updateChannelFolder().deleteRecursively(); }, notFound, notFound, true },
        { "server error", [&] { backend.scriptAtRoot (juce::String (channelPath) + "stable.json", TestReply().withStatus (503).once()); },
          juce::String::fromUTF8 ("No se pudo consultar el canal oficial de actualizaciones."),
          juce::String::fromUTF8 ("No se pudo consultar el canal oficial de actualizaciones."), true },
        { "signed by another key", [&] { otherChannel.publish (backend.updateChannelFolder(), "0.2.7", channelUrl (installer.getFileName()), installer); },
          signature, signature, true },
        { "installer elsewhere", [&] { channel.publish (backend.updateChannelFolder(), "0.2.7", "https://attacker.example/" + installer.getFileName(), installer); },
          juce::String::fromUTF8 ("Instalador de actualización no autorizado."),
          juce::String::fromUTF8 ("Instalador de actualización no autorizado."), true },
        { "up to date", [&] { publish ("0.2.5", installer); },
          juce::String::fromUTF8 (upToDateSpanish), upToDateEnglish, false },
    };

    MainComponent component (false);
    MainComponentTestAccess probe (component);
    click (probe.gearButton());
    ASSERT_TRUE (probe.settingsOpen());

    for (auto& c : cases)
    {
        c.prepare();
        // Calling the handler directly lets the in-progress notice and the disabled button be read
        // before waitFor pumps any messages.
        probe.settingsPanel().checkButton.onClick();

        EXPECT_EQ (probe.settingsPanel().notice, text (probe, "Consultando el canal oficial...", "Checking the official update channel...")) << c.name;
        EXPECT_FALSE (probe.settingsPanel().checkButton.isEnabled()) << c.name;

        ASSERT_TRUE (waitFor ([&] { return ! probe.updateCheckRunning(); })) << c.name;
        EXPECT_EQ (probe.settingsPanel().notice, probe.isSpanish() ? c.spanishNotice : c.englishNotice) << c.name;
        EXPECT_EQ (probe.availableUpdate().has_value(), c.releaseKept) << c.name;
        EXPECT_EQ (probe.settingsPanel().downloadButton.isVisible(), c.releaseKept) << c.name;
        EXPECT_TRUE (probe.settingsPanel().checkButton.isEnabled()) << c.name;
    }
}

TEST_F (UpdateFlow, TwoQuickPressesQueueOneCheck)
{
    publish ("0.2.5", makeInstaller ("KRDSoftwareCenter-0.2.5.exe"));
    MainComponent component (false);
    MainComponentTestAccess probe (component);
    click (probe.gearButton());

    probe.settingsPanel().checkButton.onClick();
    // A direct call bypasses the button's disabled state, so the handler itself has to ignore the
    // repeat. No messages are pumped between the two calls, and a second check would show as a
    // second request for stable.json.
    probe.settingsPanel().checkButton.onClick();
    ASSERT_TRUE (waitFor ([&] { return ! probe.updateCheckRunning(); }));

    EXPECT_EQ (requestsFor ("stable.json").size(), 1u);
}

} // namespace
} // namespace krd::test
