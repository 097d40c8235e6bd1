/*
 * Checks the settings panel on its own, the gear button on its own, and both together in the main
 * window. The Panel tests call the mouse and key handlers directly and count how often onClose
 * runs, so they need no visible window. The window tests click the real gear and read the panel's
 * state through a probe. The last test mainly writes PNG files to look at.
 */
#include "app/look/CenterLook.h"
#include "app/settings/GearButton.h"
#include "app/settings/SettingsPanel.h"
#include "tests/support/MainComponentTestAccess.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

// Holds a panel of 1160 x 800 whose onClose only counts. The panel does not hide itself here, so
// one test can close it repeatedly.
class Panel : public ::testing::Test
{
protected:
    Panel()
    {
        panel.setLookAndFeel (&look);
        panel.setBounds (0, 0, 1160, 800);
        panel.onClose = [this] { ++closes; };
    }

    // Detaches the look before the members are destroyed, so the panel never refers to a look that
    // is gone.
    ~Panel() override { panel.setLookAndFeel (nullptr); }

    // Hands the panel a hand-made single click at panel coordinates. It skips JUCE's hit testing,
    // so the panel gets the press even where a child component lies.
    void press (int x, int y)
    {
        const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent event (source, { (float) x, (float) y }, {}, juce::MouseInputSource::defaultPressure,
                                      0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel, juce::Time::getCurrentTime(),
                                      { (float) x, (float) y }, juce::Time::getCurrentTime(), 1, false);
        panel.mouseDown (event);
    }

    // Declared before the panel and so destroyed after it.
    CenterLook look;
    SettingsPanel panel;
    int closes = 0;
};

TEST_F (Panel, PlacesTheCardAndItsWidgetsExactly)
{
    // The card is centred: (1160 - 560) / 2 = 300 and (800 - 408) / 2 = 196. The widgets keep 28
    // pixels from its sides, from 328 to 832.
    EXPECT_EQ (SettingsPanel::cardBounds (1160, 800), juce::Rectangle<int> (300, 196, 560, 408));
    EXPECT_EQ (SettingsPanel::closeBoxBounds (1160, 800), juce::Rectangle<int> (814, 210, 32, 32));
    EXPECT_EQ (panel.closeButton.getBounds(), juce::Rectangle<int> (704, 542, 128, 40));
    EXPECT_EQ (panel.checkButton.getBounds(), juce::Rectangle<int> (328, 542, 252, 40));
    EXPECT_EQ (panel.downloadButton.getBounds(), juce::Rectangle<int> (328, 480, 504, 40));
    EXPECT_EQ (panel.progressBar.getBounds(), juce::Rectangle<int> (328, 452, 504, 18));

    // At a width of 560 the card shrinks to keep 24 pixels on each side: 560 - 2 * 24 = 512. Its
    // height and top stay the same.
    EXPECT_EQ (SettingsPanel::cardBounds (560, 800), juce::Rectangle<int> (24, 196, 512, 408));
    EXPECT_FALSE (panel.downloadButton.isVisible());
    EXPECT_FALSE (panel.progressBar.isVisible());
}

TEST_F (Panel, ClosesOnTheBackdropAndTheCrossButNotOnTheCard)
{
    struct Case { int x, y; bool closes; };
    // The card's edges are half-open: x from 300 to 859 and y from 196 to 603 are inside. The
    // close box spans 814 to 845 and 210 to 241, so the second press hits its middle.
    const Case cases[] = {
        { 10, 10, true },      // backdrop
        { 830, 226, true },    // the close glyph
        { 400, 300, false },   // card, under the texts
        { 300, 196, false },   // the card's top left corner is inside
        { 859, 603, false },   // its last pixel too
        { 860, 400, true },    // x = cardX + cardW is outside
        { 500, 604, true },    // y = cardY + 408 as well
    };

    for (auto& c : cases)
    {
        // Reset for each press, so that a press which closes twice fails as well.
        closes = 0;
        press (c.x, c.y);
        EXPECT_EQ (closes == 1, c.closes) << c.x << ", " << c.y;
    }
}

TEST_F (Panel, EscapeClosesFromThePanelAndFromItsButtons)
{
    const juce::KeyPress escape (juce::KeyPress::escapeKey);

    EXPECT_TRUE (panel.keyPressed (escape));
    // A focused button gets the key before the panel does, so each button has to pass Escape on to
    // the same onClose.
    EXPECT_TRUE (panel.checkButton.keyPressed (escape));
    EXPECT_TRUE (panel.closeButton.keyPressed (escape));
    EXPECT_TRUE (panel.downloadButton.keyPressed (escape));
    EXPECT_EQ (closes, 4);

    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));
    panel.onClose = nullptr;
    // Without a handler the key counts as unused, and JUCE can offer it to the parent component.
    EXPECT_FALSE (panel.keyPressed (escape));
}

// The gear claims Escape only while onEscape is set; Return stays unclaimed even then.
TEST (Gear, EscapeOnlyWhenSetAndNoOtherKey)
{
    GearButton gear;
    int escapes = 0;
    EXPECT_FALSE (gear.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    gear.onEscape = [&escapes] { ++escapes; };
    EXPECT_TRUE (gear.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (gear.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (escapes, 1);
}

TEST (SettingsInWindow, TheGearOpensAndClosesThePanelAboveTheBackdrop)
{
    MainComponent component (false);
    MainComponentTestAccess probe (component);
    auto& gear = probe.gearButton();

    // The test sets no size, so these bounds follow from the window's own starting size; the gear
    // ends 14 pixels from the right edge.
    EXPECT_EQ (gear.getBounds(), juce::Rectangle<int> (1116, 12, 30, 30));
    EXPECT_EQ (probe.settingsPanel().getBounds(), component.getLocalBounds());
    EXPECT_FALSE (probe.settingsPanel().isVisible());

    click (gear);
    ASSERT_TRUE (probe.settingsOpen());
    EXPECT_TRUE (probe.settingsPanel().isVisible());
    // The last child is drawn in front and gets clicks first, so the gear stays clickable while
    // the panel covers the window.
    EXPECT_EQ (component.getIndexOfChildComponent (&gear), component.getNumChildComponents() - 1) << "the gear is above the backdrop";
    EXPECT_EQ (component.getIndexOfChildComponent (&probe.settingsPanel()), component.getNumChildComponents() - 2);
    EXPECT_EQ (probe.settingsPanel().appName, "KRD Software Center");
    EXPECT_EQ (probe.settingsPanel().appVersion, "0.2.5");
    EXPECT_EQ (probe.settingsPanel().systemName, (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::Windows) != 0 ? "Windows" : "Linux");

    EXPECT_TRUE (gear.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (probe.settingsOpen());
    EXPECT_TRUE (probe.settingsPanel().notice.isEmpty()) << "closing clears the notice";

    // The first click opens the panel and the second closes it again.
    click (gear);
    click (gear);
    EXPECT_FALSE (probe.settingsOpen());
}

// Renders the open panel for a look at it: build/tests/settings-panel-*.png.
TEST (SettingsInWindow, RendersThePanelInBothLanguages)
{
    for (auto languageId : { 1, 2 })
    {
        MainComponent component (false);
        MainComponentTestAccess probe (component);
        probe.languageBox().setSelectedId (languageId);
        click (probe.gearButton());
        // The button is shown in the English image only, so the two images cover the panel with
        // and without it.
        probe.settingsPanel().downloadButton.setVisible (languageId == 2);

        const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getWidth(), 1160);

        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("settings-panel-" + juce::String (languageId == 1 ? "es" : "en") + ".png");
        // A FileOutputStream appends to an existing file, so an old image has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

} // namespace
} // namespace krd::test
