/*
 * Checks the sign-in form and turns the account actions into background tasks. Email code sign-in
 * takes two rounds through submitSignIn: without a pending challenge it asks for a code, with one
 * it sends the code along with the challenge id. The password editor serves as the code field in
 * the second round.
 */
#include "app/window/MainComponent.h"

#include "app/tasks/AccountTasks.h"

namespace krd
{

namespace
{
constexpr int maxIdentifierLength = 190;

// Why the form cannot be sent as filled in; empty when it can.
juce::String signInRefusal (bool codeMode, bool codeRequested, const juce::String& identifier,
                            const juce::String& secret)
{
    // This case comes first because the email field is hidden once a code was requested; only the
    // code is judged then. Its length is enough, as the editor accepts nothing but digits in this
    // mode.
    if (codeMode && codeRequested)
        return secret.length() == 8 ? juce::String() : juce::String::fromUTF8 ("Introduce las 8 cifras del código.");

    if (codeMode)
        return identifier.contains ("@") && identifier.length() <= maxIdentifierLength
                   ? juce::String()
                   : juce::String::fromUTF8 ("Introduce un email válido.");

    return identifier.isNotEmpty() && identifier.length() <= maxIdentifierLength && secret.isNotEmpty()
               ? juce::String()
               : juce::String::fromUTF8 ("Introduce tu email o usuario y contraseña.");
}
} // namespace

void MainComponent::submitSignIn()
{
    const auto identifier = identifierEditor.getText().trim();
    const auto secret = passwordEditor.getText().trim();
    // The workers get copies of the form's values, since they run on the pool thread, away from
    // the components.
    const auto challengeId = pendingChallengeId;

    const auto refusal = signInRefusal (emailCodeMode, challengeId.isNotEmpty(), identifier, secret);

    if (refusal.isNotEmpty())
    {
        statusLabel.setText (refusal, juce::dontSendNotification);
        return;
    }

    if (! emailCodeMode)
    {
        runBackendTask (juce::String::fromUTF8 ("Iniciando sesión..."), [identifier, secret] (ApiClient& client)
        {
            return passwordSignInTask (client, identifier, secret);
        });
        return;
    }

    const auto text = challengeId.isNotEmpty() ? juce::String::fromUTF8 ("Verificando código...")
                                               : juce::String::fromUTF8 ("Solicitando código...");

    runBackendTask (text, [identifier, secret, challengeId] (ApiClient& client)
    {
        return emailCodeSignInTask (client, identifier, secret, challengeId);
    });
}

void MainComponent::toggleSignInMode()
{
    // With a code pending the button only goes back to the email step; pressed again, it leaves
    // code mode.
    if (emailCodeMode && pendingChallengeId.isNotEmpty())
        pendingChallengeId.clear();
    else
        emailCodeMode = ! emailCodeMode;

    passwordEditor.clear();
    updateSignInControls();
}

void MainComponent::signOut()
{
    // The window closes before the task is queued, so no video stays open while the session is
    // being ended.
    closePlayerWindow();
    runBackendTask (juce::String::fromUTF8 ("Revocando sesión..."), signOutTask);
}

void MainComponent::refreshCurrentPage()
{
    if (showPlus)
        loadPlusLibrary();
    else if (showClub)
        checkClubStatus();
    else
        runBackendTask ("Sincronizando biblioteca...", refreshLibraryTask);
}

} // namespace krd
