/*
 * Checks how the sign-in form validates its fields and moves between its three steps. Each case
 * puts the window into a step, fills both fields and then presses Return or clicks the mode
 * toggle. A refusal must show its text without any request, while accepted input must start the
 * task that belongs to the step. The step is not stored as such: it follows from the e-mail code
 * flag and the pending challenge id together.
 */
#include "tests/app/tasks/WindowOnBackend.h"

namespace krd::test
{
namespace
{

// The e-mail step is code mode without a pending challenge id, and the code step is code mode with
// one.
enum class Form
{
    password,
    emailStep,
    codeStep
};

struct FormCase
{
    const char* label;
    Form form;
    juce::String identifier;
    juce::String secret;
    juce::String statusLine; // a refusal, or the text of the task that starts
    juce::String requestPath; // empty for a refusal
};

// "@example.com" has 12 characters, so a length of 190 gives 178 letters plus the domain. The
// length must be at least 12.
juce::String identifierOfLength (int length)
{
    return juce::String::repeatedString ("a", length - 12) + "@example.com";
}

const juce::String emailRefused = juce::String::fromUTF8 ("Introduce un email válido.");
const juce::String fieldsRefused = juce::String::fromUTF8 ("Introduce tu email o usuario y contraseña.");
const juce::String codeRefused = juce::String::fromUTF8 ("Introduce las 8 cifras del código.");

void showStep (MainComponent& component, Form form)
{
    MainComponentTestAccess probe (component);
    probe.emailCodeMode() = form != Form::password;
    probe.pendingChallengeId() = form == Form::codeStep ? "c0ffee42" : "";
    // The controls follow the two values above, so they are refreshed after both are set.
    component.updateSignInControls();
}

class SignInForm : public WindowOnBackend,
                   public ::testing::WithParamInterface<FormCase>
{
};

TEST_P (SignInForm, RefusesOrStartsTheTaskOfItsStep)
{
    const auto& param = GetParam();
    showStep (component, param.form);
    typeIntoForm (param.identifier, param.secret);

    pressReturn();

    // Return runs the handler directly, so the text and the busy flag are read before the wait,
    // while a started task has not yet replaced its opening text with a result.
    EXPECT_EQ (status(), param.statusLine);
    EXPECT_EQ (probe.busy(), param.requestPath.isNotEmpty());
    ASSERT_TRUE (waitUntilIdle());

    const auto received = backend.requests();

    if (param.requestPath.isEmpty())
    {
        EXPECT_TRUE (received.empty());
        // A refused code keeps its challenge, so the user can correct the digits without asking
        // for a new code.
        EXPECT_EQ (probe.pendingChallengeId(), param.form == Form::codeStep ? "c0ffee42" : "");
        return;
    }

    ASSERT_FALSE (received.empty());
    // Only the first request is compared, because a successful sign-in goes on to fetch the
    // library.
    EXPECT_EQ (received[0].path, juce::String (TestBackend::apiBasePath) + param.requestPath);
}

// The limit for an identifier is 190 characters in both modes, tested on each side with 190 and
// 191. Blanks count as empty, and the code step does not look at the address at all.
INSTANTIATE_TEST_SUITE_P (Cases, SignInForm, ::testing::Values (
    FormCase { "passwordEmptyIdentifier", Form::password, "", "secreto", fieldsRefused, {} },
    FormCase { "passwordBlankPassword", Form::password, "ana", "   ", fieldsRefused, {} },
    FormCase { "passwordIdentifierOf191", Form::password, identifierOfLength (191), "secreto", fieldsRefused, {} },
    FormCase { "passwordIdentifierOf190", Form::password, identifierOfLength (190), "secreto",
               juce::String::fromUTF8 ("Iniciando sesión..."), "/auth/login" },
    FormCase { "passwordUserName", Form::password, "  ana  ", "secreto",
               juce::String::fromUTF8 ("Iniciando sesión..."), "/auth/login" },
    FormCase { "emailWithoutAt", Form::emailStep, "ana", {}, emailRefused, {} },
    FormCase { "emailEmpty", Form::emailStep, {}, {}, emailRefused, {} },
    FormCase { "emailOf191", Form::emailStep, identifierOfLength (191), {}, emailRefused, {} },
    FormCase { "emailOf190", Form::emailStep, identifierOfLength (190), {},
               juce::String::fromUTF8 ("Solicitando código..."), "/auth/start" },
    FormCase { "codeOfSevenDigits", Form::codeStep, "ana@example.com", "1234567", codeRefused, {} },
    FormCase { "codeStepIgnoresTheEmail", Form::codeStep, "not an email", "12345678",
               juce::String::fromUTF8 ("Verificando código..."), "/auth/verify" }),
    [] (const auto& info) { return std::string (info.param.label); });

struct ToggleCase
{
    const char* label;
    Form before;
    bool codeModeAfter;
};

class ModeToggleSteps : public WindowOnBackend,
                        public ::testing::WithParamInterface<ToggleCase>
{
};

TEST_P (ModeToggleSteps, SwitchesModeOrLeavesTheCodeStepAndEmptiesTheSecretField)
{
    const auto& param = GetParam();
    showStep (component, param.before);
    typeIntoForm ("ana@example.com", "1234");

    click (probe.modeToggleButton());

    EXPECT_EQ (probe.emailCodeMode(), param.codeModeAfter);
    EXPECT_TRUE (probe.pendingChallengeId().isEmpty());
    EXPECT_TRUE (probe.passwordEditor().isEmpty());
    EXPECT_EQ (probe.identifierEditor().getText(), "ana@example.com");
    EXPECT_TRUE (probe.identifierEditor().isVisible());
    EXPECT_TRUE (backend.requests().empty());
}

// From the code step the toggle only drops the challenge, so code mode stays on; from the other
// two steps it flips the mode.
INSTANTIATE_TEST_SUITE_P (Steps, ModeToggleSteps, ::testing::Values (
    ToggleCase { "passwordToCode", Form::password, true },
    ToggleCase { "emailStepToPassword", Form::emailStep, false },
    ToggleCase { "codeStepBackToEmailStep", Form::codeStep, true }),
    [] (const auto& info) { return std::string (info.param.label); });

} // namespace
} // namespace krd::test
