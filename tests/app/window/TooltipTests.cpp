/*
 * Opens the real application window on a display and checks that resting the mouse on a card's
 * install button brings up that button's tooltip. The setup replaces the library with a single
 * owned product and keeps a pointer to the button on its card. The test then hands a mouse event
 * to the window's native peer and pumps messages until a tooltip window turns up on the desktop.
 * Without a display the test is skipped.
 */
#include "app/library/Card.h"
#include "app/shell/CenterApplication.h"
#include "services/catalogue/ProductInfo.h"
#include "tests/support/MainComponentTestAccess.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

// Searches the desktop's top-level components, and passes over a tooltip window that exists but is
// hidden.
juce::TooltipWindow* visibleTooltip()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* tooltip = dynamic_cast<juce::TooltipWindow*> (desktop.getComponent (i)); tooltip != nullptr && tooltip->isVisible())
            return tooltip;

    return nullptr;
}

// The main window as the application opens it, on the display, with a library whose card offers
// the install button.
class WindowTooltips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display (run under scripts/with-test-session.sh)";

        juce::Desktop::getInstance();  // opens the display
        forgiveWindowSystemErrors();

        window = std::make_unique<CenterApplication::Window> ("KRD Software Center", juce::Colour (0xff07090c),
                                                               juce::DocumentWindow::allButtons, true);
        // The window takes ownership through setContentOwned; the raw pointer stays usable while
        // the window holds this content.
        auto* content = new MainComponent (false);
        window->setContentOwned (content, true);
        window->centreWithSize (1160, 800);
        window->setVisible (true);
        window->toFront (true);

        MainComponentTestAccess probe (*content);
        ProductRecord owned;
        owned.info = loadEmbeddedCatalogue()[1];
        owned.server = juce::JSON::parse (R"({"slug": "kalbrin_pro", "owned": true, "installation_ready": true})");
        probe.signedIn() = true;
        // The one product in the list, so the front card below is the one that offers the install
        // button.
        probe.products() = { owned };
        probe.rebuildPage();
        content->updateSignInControls();
        pumpMessages (200);

        ASSERT_FALSE (probe.cards().empty());
        // The reference cast throws if the front component is no Card. The pointer leads into that
        // card and dangles once the page is rebuilt.
        installButton = &dynamic_cast<Card&> (*probe.cards().front()).installButton;
    }

    void TearDown() override
    {
        // Also runs after a skipped setup, when the window is still null; reset then does nothing.
        window.reset();
    }

    const ScopedVariable apiUrl { "KRD_CENTER_API_URL", "https://127.0.0.1:9/" };
    std::unique_ptr<CenterApplication::Window> window;
    juce::Button* installButton = nullptr;
};

TEST_F (WindowTooltips, TheInstallButtonShowsItsTooltipUnderTheMouse)
{
    // A hidden button or an empty tip could never bring up a tooltip, so these are ruled out
    // before the wait.
    ASSERT_TRUE (installButton->isShowing());
    ASSERT_TRUE (installButton->getTooltip().isNotEmpty());

    // The mouse comes to rest over the button, as the window's peer hears of it from the display.
    window->toFront (true);
    pumpMessages (100);
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto target = installButton->getScreenBounds().getCentre().toFloat();
    // No real device moves, so the source's position is set as well as the event sent. The peer
    // expects coordinates relative to itself, and the empty modifiers mean that no button is held:
    // a hover, not a drag.
    mouse.setScreenPosition (target);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (target), {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());

    // A bound against a hang: the tip appears after the mouse rests 700 ms.
    for (int round = 0; round < 250 && visibleTooltip() == nullptr; ++round)
        pumpMessages (20);

    // The wait ends after 250 rounds of 20 ms, 5 seconds, with or without a tooltip, so it is
    // looked up once more.
    auto* tooltip = visibleTooltip();
    ASSERT_NE (tooltip, nullptr) << "no tooltip appeared over the install button";
    EXPECT_EQ (tooltip->getTipFor (*installButton), installButton->getTooltip());
}

} // namespace
} // namespace krd::test
