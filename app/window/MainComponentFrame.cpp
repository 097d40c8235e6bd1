#include "app/window/MainComponent.h"

#include "app/library/LibraryModel.h"
#include "app/look/FittedLabel.h"
#include "app/look/LocalText.h"
#include "app/look/Palette.h"
#include "app/settings/GearButton.h"
#include "app/settings/SettingsPanel.h"
#include "app/shell/LanguagePreset.h"
#include "app/tasks/AccountTasks.h"
#include "platform/DefaultApplication.h"
#include "plus/player/PlayerWindow.h"
#include "services/backend/ApiClient.h"
#include "services/catalogue/BuildSettings.h"
#include "services/catalogue/EmbeddedResources.h"
#include "services/download/DownloadsFolder.h"

namespace krd
{

namespace
{
const juce::juce_wchar bullet = 0x2022;

// A non-empty environment variable replaces the built-in address as a whole, path included.
juce::String restBaseUrl()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("KRD_CENTER_API_URL", {});
    if (fromEnvironment.isNotEmpty())
        return fromEnvironment;

    return "https://" + buildSettings::shopHost() + "/wp-json/krd-center/v1";
}

// Gives a null image when the resource is missing; paint then leaves the logo out.
juce::Image decodeLogo()
{
    int size = 0;
    const auto* data = getNamedResource ("TOLVAKSoftwareTransparentLogo_png", size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

void setPlaceholder (juce::TextEditor& editor, const juce::String& text)
{
    editor.setTextToShowWhenEmpty (text, palette::muted);
}
} // namespace

MainComponent::MainComponent (bool interactive)
    : headless (! interactive)
{
    setLookAndFeel (&look);
    setSize (1160, 800);

    languageId = systemLanguageId();
    isSpanish = languageId == 1;

    logo = decodeLogo();

    for (auto* child : std::initializer_list<juce::Component*> {
             &libraryButton, &freeButton, &clubButton, &refreshButton, &openDownloadsButton, &signOutButton,
             &websiteButton, &languageBox, &submitButton, &modeToggleButton, &identifierEditor, &passwordEditor,
             &titleLabel, &hintLabel, &statusLabel, &progressBar, &viewport })
        addAndMakeVisible (child);

    gearButton = std::make_unique<GearButton>();
    addAndMakeVisible (*gearButton);
    settingsPanel = std::make_unique<SettingsPanel>();
    addChildComponent (*settingsPanel);

    gearButton->onClick = [this] { if (settingsOpen) closeSettings(); else openSettings(); };
    gearButton->onEscape = [this] { if (settingsOpen) closeSettings(); };
    settingsPanel->onClose = [this] { closeSettings(); };
    settingsPanel->onCheckForUpdates = [this] { checkForAppUpdate (true); };
    settingsPanel->onDownloadAndInstall = [this] { downloadAppUpdate(); };
    plusButton.onClick = [this] { selectPage (true, false, false); loadPlusLibrary(); };
    libraryButton.onClick = [this] { selectPage (false, false, false); };
    freeButton.onClick = [this] { selectPage (false, false, true); };
    clubButton.onClick = [this] { selectPage (false, true, showFree); checkClubStatus(); };
    refreshButton.onClick = [this] { refreshCurrentPage(); };
    signOutButton.onClick = [this] { signOut(); };
    submitButton.onClick = [this] { submitSignIn(); };
    modeToggleButton.onClick = [this] { toggleSignInMode(); };
    websiteButton.onClick = [this] { openWebsite(); };
    openDownloadsButton.onClick = [this] { revealDownloadsFolder(); };
    languageBox.onChange = [this] { onLanguageChanged(); };
    passwordEditor.onReturnKey = [this] { if (! busy) submitSignIn(); };
    identifierEditor.onReturnKey = [this] { if (! busy) submitSignIn(); };
    wirePlusPage();

    addAndMakeVisible (plusButton);
    addAndMakeVisible (plusCategoryBox);

    languageBox.addItem (juce::String::fromUTF8 ("Español"), 1);
    languageBox.addItem ("English", 2);
    languageBox.addItem ("Deutsch", 3);
    languageBox.addItem (juce::String::fromUTF8 ("Français"), 4);
    languageBox.addItem ("Italiano", 5);
    languageBox.addItem (juce::String::fromUTF8 ("Português"), 6);
    languageBox.setSelectedId (languageId, juce::dontSendNotification);

    viewport.setViewedComponent (&pageContent, false);
    viewport.setScrollBarsShown (true, false, true, false);

    setPlaceholder (identifierEditor, "Email o usuario TOLVAK");
    identifierEditor.setFont (juce::Font (15.0f));
    identifierEditor.setInputRestrictions (190);
    identifierEditor.setJustification (juce::Justification::centredLeft);

    setPlaceholder (passwordEditor, juce::String::fromUTF8 ("Contraseña TOLVAK"));
    passwordEditor.setInputRestrictions (256);
    passwordEditor.setPasswordCharacter (bullet);
    passwordEditor.setFont (juce::Font (15.0f));
    passwordEditor.setJustification (juce::Justification::centredLeft);

    titleLabel.setText ("Tu software. En un solo lugar.", juce::dontSendNotification);
    titleLabel.setFont (juce::Font (23.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, palette::text);
    hintLabel.setText (juce::String::fromUTF8 ("Accede con tu cuenta TOLVAK. La contraseña no se guarda en este equipo."),
                       juce::dontSendNotification);
    hintLabel.setColour (juce::Label::textColourId, palette::muted);
    hintLabel.setFont (juce::Font (13.0f));
    statusLabel.setColour (juce::Label::textColourId, palette::muted);
    statusLabel.setFont (juce::Font (12.0f));

    progressBar.setColour (juce::ProgressBar::backgroundColourId, palette::field);
    progressBar.setColour (juce::ProgressBar::foregroundColourId, palette::accent);
    submitButton.setColour (juce::TextButton::buttonColourId, palette::accent);
    submitButton.setColour (juce::TextButton::textColourOffId, palette::bg);

    apiClient = std::make_shared<ApiClient> (restBaseUrl());

    applyLanguage();

    if (headless)
    {
        products = buildLibrary ({});
        statusLabel.setText (juce::String::fromUTF8 ("Sin sesión"), juce::dontSendNotification);
        updateSignInControls();
        rebuildPage();
        return;
    }

    startTimer (5000);
    runBackendTask (juce::String::fromUTF8 ("Detectando plugins y recuperando sesión..."), startupTask);
    checkForAppUpdate (false);
}

// Background work ends before the members it may use are destroyed. Both pools are waited for
// without a time limit, so cancel is called on the client before the wait for the backend job. The
// viewport then lets go of pageContent, and the look is detached last, as JUCE requires that no
// component still uses a look when it is deleted.
MainComponent::~MainComponent()
{
    playerWindow.reset();
    thumbnailPool.removeAllJobs (true, -1);
    stopTimer();
    apiClient->cancel();
    backendPool.removeAllJobs (true, -1);
    viewport.setViewedComponent (nullptr, false);
    settingsPanel.reset();
    gearButton.reset();
    setLookAndFeel (nullptr);
}

void MainComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (palette::bg);

    g.setColour (palette::field);
    g.fillRect (0, 0, 228, h);
    g.setColour (palette::border);
    g.drawVerticalLine (228, 0.0f, (float) h);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    if (logo.isValid())
        g.drawImage (logo, { 45.0f, 20.0f, 138.0f, 126.0f }, juce::RectanglePlacement::centred);

    drawFittedLabel (g, "SOFTWARE CENTER", { 30, 150, 180, 22 }, 11.0f, palette::accent, true);
    // At a width of 1160 the title gets 550 pixels and ends at 814, just left of the refresh
    // button at 830.
    drawFittedLabel (g, pageTitle(), { 264, 35, w - 610, 42 }, 30.0f, palette::text, true);

    const auto subtitle = signedIn ? accountEmail
                                   : localText (isSpanish, "Descarga, instala y actualiza tus plugins TOLVAK.",
                                                "Download, install and update your TOLVAK plug-ins.");
    drawFittedLabel (g, subtitle, { 266, 84, w - 370, 26 }, 13.0f, palette::muted, false);

    g.setColour (palette::accent.withAlpha (0.8f));
    g.fillRoundedRectangle (12.0f, (float) pageMarkerTop(), 3.0f, 28.0f, 1.5f);

    // The panel behind the sign-in form ends at 332, above the page area, which begins at 354
    // while signed out.
    if (! signedIn)
    {
        const juce::Rectangle<float> box { 260.0f, 136.0f, (float) (w - 300), 196.0f };
        g.setColour (palette::panel);
        g.fillRoundedRectangle (box, 12.0f);
        g.setColour (palette::border);
        g.drawRoundedRectangle (box, 12.0f, 1.0f);
    }
}

juce::String MainComponent::pageTitle() const
{
    if (showPlus) return "Club PLUS";
    if (showClub) return "Tolvak Club";
    if (showFree) return localText (isSpanish, "Gratis y demos", "Free and demos");
    return localText (isSpanish, "Mi biblioteca", "My library");
}

// Each value is the top of the matching sidebar button in resized plus 6, which centres the 28
// pixel marker on a 40 pixel button. Moving a button means changing its value here as well.
int MainComponent::pageMarkerTop() const
{
    if (showPlus) return 346;
    if (showClub) return 294;
    if (showFree) return 242;
    return 190;
}

void MainComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    plusButton.setBounds (22, 340, 182, 40);
    plusCategoryBox.setBounds (w - 312, 112, 270, 26);
    plusCategoryBox.setVisible (showPlus && signedIn && hasPlusVideos());
    libraryButton.setBounds (22, 184, 182, 40);
    freeButton.setBounds (22, 236, 182, 40);
    clubButton.setBounds (22, 288, 182, 40);
    openDownloadsButton.setBounds (22, h - 118, 182, 34);
    signOutButton.setBounds (22, h - 72, 182, 36);
    languageBox.setBounds (w - 188, 16, 132, 27);
    websiteButton.setBounds (w - 188, 50, 132, 25);
    refreshButton.setBounds (w - 330, 29, 126, 36);
    layoutSettings();
    titleLabel.setBounds (276, 147, w - 340, 42);
    hintLabel.setBounds (276, 194, w - 340, 38);

    // Both editors take the same place in code mode, because updateSignInControls shows at most
    // one of them at a time.
    if (emailCodeMode)
    {
        identifierEditor.setBounds (282, 245, w - 545, 42);
        passwordEditor.setBounds (282, 245, w - 545, 42);
    }
    else
    {
        // Splits the row into two equal fields 12 pixels apart. At a width of 1160 each is 294
        // wide: the first runs from 282 to 576, the second from 588 to 882, and the submit button
        // starts at 925.
        const auto e = (w - 572) / 2;
        identifierEditor.setBounds (282, 245, e, 42);
        passwordEditor.setBounds (e + 294, 245, e, 42);
    }

    submitButton.setBounds (w - 235, 245, 174, 42);
    modeToggleButton.setBounds (282, 294, 174, 28);

    // Signed in, the page moves up into the space of the form. The height makes it end 112 pixels
    // above the bottom edge in both cases, clear of the status line at h - 88.
    const auto top = signedIn ? 146 : 354;
    viewport.setBounds (260, top, w - 300, h - top - 112);
    statusLabel.setBounds (266, h - 88, w - 306, 42);
    progressBar.setBounds (266, h - 40, w - 306, 14);

    layoutCards();
}

// The gear and the panel are made after the first layout pass of the constructor's setSize.
void MainComponent::layoutSettings()
{
    if (gearButton == nullptr || settingsPanel == nullptr)
        return;

    gearButton->setBounds (getWidth() - 44, 12, 30, 30);
    settingsPanel->setBounds (getLocalBounds());

    // The gear stays clickable above the open panel's backdrop.
    if (settingsOpen)
    {
        settingsPanel->toFront (false);
        gearButton->toFront (false);
    }
}

void MainComponent::layoutCards()
{
    // The same 14 pixel allowance for the scroll bar as in addRow and buildClubPage; a different
    // value would make cards change width on the next layout.
    const auto width = viewport.getWidth() - 14;
    auto y = 0;

    for (auto& card : cards)
    {
        const auto rowHeight = (int) card->getProperties().getWithDefault ("rowHeight", 140);
        card->setBounds (0, y, width, rowHeight);
        y += rowHeight;
    }

    // At least as high as the viewport, so a page with few or no cards still fills it.
    pageContent.setSize (width, juce::jmax (viewport.getHeight(), y));
}

// Brings the controls in line with signedIn, busy, downloadRunning and the sign-in mode. Call it
// after changing one of these, as the controls do not follow by themselves.
void MainComponent::updateSignInControls()
{
    const auto signedOut = ! signedIn;

    for (auto* child : std::initializer_list<juce::Component*> {
             &titleLabel, &hintLabel, &identifierEditor, &passwordEditor, &submitButton, &modeToggleButton })
        child->setVisible (signedOut);

    // Overrides the visibility set above: before a code is requested only the email field shows,
    // afterwards only the code field.
    if (emailCodeMode)
    {
        const auto challengePending = pendingChallengeId.isNotEmpty();
        identifierEditor.setVisible (signedOut && ! challengePending);
        passwordEditor.setVisible (signedOut && challengePending);
        // Character 0 turns masking off, so the code can be read while it is typed.
        passwordEditor.setPasswordCharacter (0);
        passwordEditor.setInputRestrictions (8, "0123456789");
        setPlaceholder (passwordEditor, localText (isSpanish, "Código de 8 cifras", "8-digit code"));
        modeToggleButton.setButtonText (challengePending ? localText (isSpanish, "Cambiar email", "Change email")
                                                         : localText (isSpanish, "Usar contraseña", "Use password"));
        submitButton.setButtonText (challengePending ? localText (isSpanish, "VERIFICAR Y ACCEDER", "VERIFY AND SIGN IN")
                                                     : localText (isSpanish, "ENVIAR CÓDIGO", "SEND CODE"));
    }
    else
    {
        // Undoes what code mode did to the shared editor: the masking returns, the limit goes back
        // to 256 and the digits-only filter is lifted.
        passwordEditor.setPasswordCharacter (bullet);
        passwordEditor.setInputRestrictions (256);
        setPlaceholder (passwordEditor, localText (isSpanish, "Contraseña TOLVAK", "TOLVAK password"));
        modeToggleButton.setButtonText (localText (isSpanish, "Acceso por código", "Use email code"));
        submitButton.setButtonText (localText (isSpanish, "INICIAR SESIÓN", "SIGN IN"));
    }

    // The page buttons and the language box are not in this list, so the user can still move
    // around while a task runs.
    for (auto* child : std::initializer_list<juce::Component*> {
             &submitButton, &modeToggleButton, &identifierEditor, &passwordEditor, &refreshButton, &openDownloadsButton })
        child->setEnabled (! busy);

    plusCategoryBox.setVisible (showPlus && signedIn && hasPlusVideos());
    progressBar.setVisible (downloadRunning);
    signOutButton.setVisible (signedIn);
    signOutButton.setEnabled (! busy);

    // Needed even at an unchanged window size, because field positions and the top of the page
    // depend on the mode and on signedIn.
    resized();
    repaint();
}

// Sets the fixed captions here and leaves the rest to the calls at the end: updateSignInControls
// writes the texts that depend on the sign-in mode, and rebuildPage makes the cards again in the
// new language.
void MainComponent::applyLanguage()
{
    const auto s = isSpanish;

    clubButton.setButtonText ("Tolvak Club");
    libraryButton.setButtonText (localText (s, "Mi biblioteca", "My library"));
    freeButton.setButtonText (localText (s, "Gratis y demos", "Free and demos"));
    refreshButton.setButtonText (localText (s, "Actualizar", "Refresh"));
    openDownloadsButton.setButtonText (localText (s, "ABRIR DESCARGAS", "OPEN DOWNLOADS"));
    signOutButton.setButtonText (localText (s, "Cerrar sesión", "Sign out"));
    websiteButton.setButtonText (localText (s, "SITIO WEB", "WEBSITE"));
    titleLabel.setText (localText (s, "Tu software. En un solo lugar.", "Your software. In one place."),
                        juce::dontSendNotification);
    hintLabel.setText (localText (s, "Accede con tu cuenta TOLVAK. La contraseña no se guarda en este equipo.",
                                  "Sign in with your TOLVAK account. Your password is never stored on this computer."),
                       juce::dontSendNotification);
    setPlaceholder (identifierEditor, localText (s, "Email o usuario TOLVAK", "TOLVAK email or username"));

    refreshSettingsPanel();
    updateSignInControls();
    rebuildPage();
    resized();
    repaint();
}

void MainComponent::onLanguageChanged()
{
    languageId = languageBox.getSelectedId();
    // The box reports 0 when nothing is selected; English takes its place.
    if (languageId < 1)
        languageId = 2;
    isSpanish = languageId == 1;

    // Replaces whatever the status line said, as an earlier message would remain in the old
    // language.
    statusLabel.setText (signedIn ? localText (isSpanish, "Biblioteca sincronizada.", "Library synchronized.")
                                  : localText (isSpanish, "Inicia sesión para gestionar tus productos.",
                                               "Sign in to manage your products."),
                         juce::dontSendNotification);
    applyLanguage();
}

void MainComponent::selectPage (bool plus, bool club, bool free)
{
    showPlus = plus;
    showClub = club;
    showFree = free;
    // The cards of the new page must exist before resized, which stacks them and sizes the
    // scrolled content.
    rebuildPage();
    resized();
    repaint();
}

void MainComponent::openWebsite()
{
    openInBrowser (juce::URL ("https://" + buildSettings::siteHost()));
}

void MainComponent::openInBrowser (const juce::URL& url)
{
    if (! openUrlInDefaultApplication (url))
        statusLabel.setText (localText (isSpanish, "No se pudo abrir el navegador.", "Could not open the browser."),
                             juce::dontSendNotification);
}

void MainComponent::revealDownloadsFolder()
{
    const auto folder = getDownloadsFolder();
    folder.createDirectory();

    if (! openFolderInDefaultApplication (folder))
        statusLabel.setText (localText (isSpanish, "No se pudo abrir la carpeta de descargas.",
                                        "Could not open the downloads folder."),
                             juce::dontSendNotification);
}

} // namespace krd
