/*
 * Pins the window's geometry, the visibility and enabling of its widgets, and its page and
 * language state, using a MainComponent built with false. Tests write state straight into the
 * window through the probe, which alone changes no widget; updateSignInControls, resized or a
 * widget's own handler then carries it to the screen. Expected bounds are absolute pixels for a
 * given window size, so a change to a margin in the layout shows up in several tests at once.
 */
#include "tests/support/MainComponentTestAccess.h"
#include "tests/support/UiEvents.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{
using Bounds = juce::Rectangle<int>;

class HeadlessFrame : public ::testing::Test
{
protected:
    // Sets the flags before anything reads them. For a width of 1160 the size equals the starting
    // 1160 x 800, and JUCE calls resized() only on a real change, so updateSignInControls has to
    // bring the new flags into the layout as well.
    void setState (bool signedIn, bool codeMode, int width)
    {
        probe.signedIn() = signedIn;
        probe.emailCodeMode() = codeMode;
        component.setSize (width, 800);
        component.updateSignInControls();
    }

    MainComponent component { false };
    // Declared after component because it is built from it.
    MainComponentTestAccess probe { component };
};

TEST_F (HeadlessFrame, SignedOutPasswordModeLaysOutTheFormBesideEachOther)
{
    setState (false, false, 1160);

    // The editors are 12 pixels apart: the first ends at 282 + 294 = 576 and the second starts at
    // 588.
    EXPECT_EQ (probe.identifierEditor().getBounds(), Bounds (282, 245, 294, 42));
    EXPECT_EQ (probe.passwordEditor().getBounds(), Bounds (588, 245, 294, 42));
    EXPECT_EQ (probe.submitButton().getBounds(), Bounds (925, 245, 174, 42));
    EXPECT_EQ (probe.modeToggleButton().getBounds(), Bounds (282, 294, 174, 28));
    EXPECT_EQ (probe.titleLabel().getBounds(), Bounds (276, 147, 820, 42));
    EXPECT_EQ (probe.viewport().getBounds(), Bounds (260, 354, 860, 334));
    EXPECT_TRUE (probe.identifierEditor().isVisible());
    EXPECT_TRUE (probe.passwordEditor().isVisible());
    EXPECT_FALSE (probe.signOutButton().isVisible());
}

TEST_F (HeadlessFrame, MinimumWidthGivesEachPasswordModeEditor204Pixels)
{
    setState (false, false, 980);

    // The window is 180 pixels narrower than at 1160, and the two editors share that loss equally:
    // 294 - 90 = 204. The gap stays at 12, since 282 + 204 + 12 = 498.
    EXPECT_EQ (probe.identifierEditor().getBounds(), Bounds (282, 245, 204, 42));
    EXPECT_EQ (probe.passwordEditor().getBounds(), Bounds (498, 245, 204, 42));
}

TEST_F (HeadlessFrame, CodeModeShowsOneEditorAtTheSamePlace)
{
    setState (false, true, 1160);

    EXPECT_EQ (probe.identifierEditor().getBounds(), Bounds (282, 245, 615, 42));
    // Both editors occupy the same rectangle in code mode, so exactly one may be visible at a
    // time. An empty challenge id selects the identifier editor, a filled one the password editor,
    // which then takes the code.
    EXPECT_EQ (probe.passwordEditor().getBounds(), probe.identifierEditor().getBounds());
    EXPECT_TRUE (probe.identifierEditor().isVisible());
    EXPECT_FALSE (probe.passwordEditor().isVisible());

    probe.pendingChallengeId() = "challenge";
    component.updateSignInControls();
    EXPECT_FALSE (probe.identifierEditor().isVisible());
    EXPECT_TRUE (probe.passwordEditor().isVisible());

    // Only digits, at most eight, in plain sight.
    probe.passwordEditor().setText ({});
    // insertTextAtCaret passes through the editor's input filter, which JUCE's setText does not
    // apply. Here the letter is dropped, leaving 12345678999, and the rest is cut after eight
    // digits.
    probe.passwordEditor().insertTextAtCaret ("12a345678999");
    EXPECT_EQ (probe.passwordEditor().getText(), "12345678");
    // In JUCE a password character of 0 means the text is not masked.
    EXPECT_EQ (probe.passwordEditor().getPasswordCharacter(), 0);

    probe.pendingChallengeId() = {};
    component.updateSignInControls();
    EXPECT_TRUE (probe.identifierEditor().isVisible());
}

TEST_F (HeadlessFrame, SignedInHidesTheFormAndRaisesThePageArea)
{
    setState (true, false, 1160);

    for (juce::Component* formPart : { (juce::Component*) &probe.identifierEditor(), (juce::Component*) &probe.passwordEditor(),
                                       (juce::Component*) &probe.submitButton(), (juce::Component*) &probe.modeToggleButton(),
                                       (juce::Component*) &probe.titleLabel(), (juce::Component*) &probe.hintLabel() })
        EXPECT_FALSE (formPart->isVisible());

    EXPECT_TRUE (probe.signOutButton().isVisible());
    // The top edge moves up from 354 to 146 while the bottom stays at 688, so the height grows by
    // 208, from 334 to 542.
    EXPECT_EQ (probe.viewport().getBounds(), Bounds (260, 146, 860, 542));
}

TEST_F (HeadlessFrame, FixedWidgetsFollowTheWindowEdges)
{
    // Differs from the starting size in both directions, so JUCE calls resized() and no explicit
    // layout call is needed.
    component.setSize (1400, 1000);

    // The sidebar buttons keep x 22 and width 182. On the right, languageBox ends at 1212 + 132 =
    // 1344, which is 56 pixels short of the window's 1400, and statusLabel ends at 1360, the same
    // 40 pixel margin the viewport has at width 1160. The hint is 1400 - 340 = 1060 wide,
    // following the same rule as the title's 820 at 1160.
    const std::pair<juce::Component*, Bounds> cases[] = {
        { &probe.plusButton(), { 22, 340, 182, 40 } },
        { &probe.libraryButton(), { 22, 184, 182, 40 } },
        { &probe.freeButton(), { 22, 236, 182, 40 } },
        { &probe.clubButton(), { 22, 288, 182, 40 } },
        { &probe.openDownloadsButton(), { 22, 882, 182, 34 } },
        { &probe.signOutButton(), { 22, 928, 182, 36 } },
        { &probe.languageBox(), { 1212, 16, 132, 27 } },
        { &probe.websiteButton(), { 1212, 50, 132, 25 } },
        { &probe.refreshButton(), { 1070, 29, 126, 36 } },
        { &probe.plusCategoryBox(), { 1088, 112, 270, 26 } },
        { &probe.hintLabel(), { 276, 194, 1060, 38 } },
        { &probe.statusLabel(), { 266, 912, 1094, 42 } },
        { &probe.progressBar(), { 266, 960, 1094, 14 } },
    };

    for (const auto& [widget, expected] : cases)
        EXPECT_EQ (widget->getBounds(), expected) << widget->getName();
}

TEST_F (HeadlessFrame, BusyDisablesTheFormAndActionsButNotThePages)
{
    // Only the flag is set and no task runs, so the test shows what updateSignInControls derives
    // from it alone.
    probe.busy() = true;
    component.updateSignInControls();

    for (juce::Component* disabled : { (juce::Component*) &probe.submitButton(), (juce::Component*) &probe.modeToggleButton(),
                                       (juce::Component*) &probe.identifierEditor(), (juce::Component*) &probe.passwordEditor(),
                                       (juce::Component*) &probe.refreshButton(), (juce::Component*) &probe.openDownloadsButton(),
                                       (juce::Component*) &probe.signOutButton() })
        EXPECT_FALSE (disabled->isEnabled());

    // Changing page or language must stay possible while a task is running.
    for (juce::Component* enabled : { (juce::Component*) &probe.libraryButton(), (juce::Component*) &probe.freeButton(),
                                      (juce::Component*) &probe.clubButton(), (juce::Component*) &probe.plusButton(),
                                      (juce::Component*) &probe.languageBox() })
        EXPECT_TRUE (enabled->isEnabled());
}

TEST_F (HeadlessFrame, ProgressBarShowsOnlyWhileADownloadRuns)
{
    EXPECT_FALSE (probe.progressBar().isVisible());
    // busy stays false here: the bar depends on downloadRunning, not on the general busy state.
    probe.downloadRunning() = true;
    component.updateSignInControls();
    EXPECT_TRUE (probe.progressBar().isVisible());
}

TEST_F (HeadlessFrame, CardsStackByTheirRowHeight)
{
    setState (true, false, 1160);
    probe.cards().clear();

    // Adds a card as a visible child of the page and hands its ownership to the window's list. The
    // child has to be added before the move, which leaves card empty. Without a height no property
    // is set, so the layout must fall back to its default.
    auto addCard = [this] (std::optional<int> rowHeight)
    {
        auto card = std::make_unique<juce::Component>();
        if (rowHeight)
            card->getProperties().set ("rowHeight", *rowHeight);
        probe.pageContent().addAndMakeVisible (*card);
        probe.cards().push_back (std::move (card));
    };

    component.resized();
    // With no cards the page still fills the viewport's height of 542. Its width is 860 - 14 =
    // 846.
    EXPECT_EQ (probe.pageContent().getBounds(), Bounds (0, 0, 846, 542));

    addCard (200);
    addCard (std::nullopt);
    addCard (300);
    component.resized();

    EXPECT_EQ (probe.cards()[0]->getBounds(), Bounds (0, 0, 846, 200));
    // The card without a rowHeight gets 140 pixels. Each card starts where the one above ends, so
    // the third begins at 200 + 140 = 340.
    EXPECT_EQ (probe.cards()[1]->getBounds(), Bounds (0, 200, 846, 140));
    EXPECT_EQ (probe.cards()[2]->getBounds(), Bounds (0, 340, 846, 300));
    // 200 + 140 + 300 = 640 exceeds the viewport's 542, so the page takes the height of its cards
    // and can scroll.
    EXPECT_EQ (probe.pageContent().getHeight(), 640);

    probe.cards().clear();
}

TEST_F (HeadlessFrame, PageButtonsSelectPagesWithClubKeepingTheFreeFlag)
{
    test::click (probe.freeButton());
    EXPECT_TRUE (probe.showFree());

    test::click (probe.clubButton());
    EXPECT_TRUE (probe.showClub());
    // Opening the club page leaves the free flag set, so showFree alone does not tell which page
    // is open. Code that reads these flags has to consider showClub too.
    EXPECT_TRUE (probe.showFree());

    test::click (probe.plusButton());
    EXPECT_TRUE (probe.showPlus());
    EXPECT_FALSE (probe.showClub());
    EXPECT_FALSE (probe.showFree());

    test::click (probe.libraryButton());
    // The library has no flag of its own; it is the page shown when the other three are false.
    EXPECT_FALSE (probe.showPlus() || probe.showClub() || probe.showFree());
}

TEST_F (HeadlessFrame, LanguageChangeSwitchesTextsAndResetsTheStatus)
{
    struct Case { int id; bool signedIn; const char* status; const char* library; const char* submit; };
    const Case cases[] = {
        { 1, true, "Biblioteca sincronizada.", "Mi biblioteca", "INICIAR SESIÓN" },
        { 2, true, "Library synchronized.", "My library", "SIGN IN" },
        { 6, false, "Sign in to manage your products.", "My library", "SIGN IN" },
        { 1, false, "Inicia sesión para gestionar tus productos.", "Mi biblioteca", "INICIAR SESIÓN" },
    };

    for (const auto& c : cases)
    {
        probe.signedIn() = c.signedIn;
        // A marker text, so that a status the handler failed to reset cannot pass for a fresh one.
        probe.statusLabel().setText ("something else", juce::dontSendNotification);
        // The synchronous notification runs the handler inside this call, so the results can be
        // read at once. JUCE notifies only when the selection changes, which is why neighbouring
        // rows need different ids.
        probe.languageBox().setSelectedId (c.id, juce::sendNotificationSync);

        EXPECT_EQ (probe.languageId(), c.id);
        EXPECT_EQ (probe.isSpanish(), c.id == 1);
        // The table holds accented UTF-8 literals, which juce::String's plain const char*
        // constructor does not decode.
        EXPECT_EQ (probe.statusLabel().getText(), juce::String::fromUTF8 (c.status));
        EXPECT_EQ (probe.libraryButton().getButtonText(), juce::String::fromUTF8 (c.library));
        EXPECT_EQ (probe.submitButton().getButtonText(), juce::String::fromUTF8 (c.submit));
    }
}

TEST_F (HeadlessFrame, NoLanguageSelectedMeansEnglish)
{
    // JUCE uses id 0 for no selection. The notification is suppressed, so the handler is called by
    // hand, and it must store 2 rather than 0 as the language.
    probe.languageBox().setSelectedId (0, juce::dontSendNotification);
    component.onLanguageChanged();

    EXPECT_EQ (probe.languageId(), 2);
    EXPECT_FALSE (probe.isSpanish());
}

TEST_F (HeadlessFrame, HeadlessStartShowsNoSessionStatus)
{
    EXPECT_EQ (probe.statusLabel().getText(), juce::String::fromUTF8 ("Sin sesión"));
    // setState and the expected bounds for 1160 x 800 build on this starting size.
    EXPECT_EQ (component.getWidth(), 1160);
    EXPECT_EQ (component.getHeight(), 800);
}

} // namespace
} // namespace krd
