/*
 * Follows a background task through the window: runBackendTask shows a status text, marks the
 * window busy, runs the worker with an ApiClient and later applies the Result it returns. Some
 * tests hand back a filled Result to check how each field changes the window; others make the
 * worker throw, have the backend refuse a code, or destroy the window mid-request. Apart from that
 * last case, the outcome is read only after waitUntilIdle. A default Result counts as signed out
 * and carries no news, which several tests use as the neutral input.
 */
#include "tests/app/tasks/WindowOnBackend.h"

#include "app/tasks/AccountTasks.h"

#include <atomic>
#include <stdexcept>

namespace krd::test
{
namespace
{

using Result = MainComponent::Result;

class TaskRunner : public WindowOnBackend
{
protected:
    // Runs a worker that hands back this record and waits for its result to be applied.
    void applyThroughTask (Result record)
    {
        // The worker captures its own copy of the record, so it does not depend on the caller's
        // variable while it runs.
        probe.runBackendTask ("Trabajando...", [record] (ApiClient&) { return record; });
        // A failed ASSERT returns only from this helper; the calling test goes on to its own
        // checks.
        ASSERT_TRUE (waitUntilIdle());
    }

    ProductRecord productNamed (const juce::String& slug)
    {
        ProductRecord record;
        record.info.slug = slug;
        return record;
    }
};

TEST_F (TaskRunner, RequestWhileATaskRunsIsDroppedAndAcceptedAgainAfterwards)
{
    // Holds the first worker inside its task, so the second request is certain to arrive while the
    // window is busy. The 30000 ms limit on the wait keeps a failed test from blocking forever.
    juce::WaitableEvent release;
    std::atomic<int> secondRuns { 0 };
    Result first;
    first.message = "Primera hecha.";

    probe.runBackendTask ("Primera...", [&release, first] (ApiClient&) { release.wait (30000); return first; });
    // Refused outright and not queued: the status stays at the first task's text and this worker
    // must never run.
    probe.runBackendTask ("Segunda...", [&secondRuns] (ApiClient&) { ++secondRuns; return Result(); });

    EXPECT_EQ (status(), "Primera...");
    EXPECT_TRUE (probe.busy());
    EXPECT_FALSE (probe.submitButton().isEnabled());
    EXPECT_FALSE (probe.refreshButton().isEnabled());

    release.signal();
    ASSERT_TRUE (waitUntilIdle());
    EXPECT_EQ (status(), "Primera hecha.");
    EXPECT_TRUE (probe.submitButton().isEnabled());

    probe.runBackendTask ("Tercera...", [&secondRuns] (ApiClient&) { ++secondRuns; return Result(); });
    ASSERT_TRUE (waitUntilIdle());
    // The third task alone accounts for the 1. Had the second been kept for later, the count would
    // be 2.
    EXPECT_EQ (secondRuns.load(), 1);
}

struct Throw
{
    const char* label;
    std::function<void()> raise;
    // Whether a session exists before the throw. A worker that throws returns no Result, so its
    // signedIn field cannot tell the window which state to keep.
    bool clientSignedIn;
};

class ThrowingWorker : public TaskRunner,
                       public ::testing::WithParamInterface<Throw>
{
};

TEST_P (ThrowingWorker, EndsWithTheFailureTextAndKeepsTheLibrary)
{
    const auto& param = GetParam();
    if (param.clientSignedIn)
    {
        // Builds a session reply the client accepts: a 64 character token and an expiry in Unix
        // seconds, one hour ahead. currentTimeMillis is divided by 1000 because it counts
        // milliseconds.
        const auto reply = juce::JSON::parse (R"({"token": ")" + juce::String::repeatedString ("7", 64)
                                              + R"(", "expires_at": )"
                                              + juce::String (juce::Time::currentTimeMillis() / 1000 + 3600) + "}");
        ASSERT_TRUE (probe.apiClient()->setSession (reply).wasOk());
        probe.signedIn() = true;
    }
    // Seeds a library and a membership state, so that a failure path which wipes either one is
    // noticed.
    probe.products() = { productNamed ("kept") };
    probe.clubState() = juce::JSON::parse (R"({"status": "active"})");

    // The return type is spelled out because an empty braced return gives the lambda nothing to
    // deduce it from.
    probe.runBackendTask ("Trabajando...", [raise = param.raise] (ApiClient&) -> Result { raise(); return {}; });
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (status(), juce::String::fromUTF8 ("La operación no pudo completarse."));
    EXPECT_EQ (probe.signedIn(), param.clientSignedIn);
    ASSERT_EQ (probe.products().size(), 1u);
    EXPECT_EQ (probe.products()[0].info.slug, "kept");
    // Signed out, the membership state goes with the session.
    EXPECT_EQ (probe.clubState().isVoid(), ! param.clientSignedIn);
}

// Besides standard exceptions, the workers throw an int and a juce::String, which a handler for
// std::exception alone would let through. The labels become part of the test names, so they must
// be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P (Throws, ThrowingWorker, ::testing::Values (
    Throw { "standardSignedOut", [] { throw std::runtime_error ("boom"); }, false },
    Throw { "standardSignedIn", [] { throw std::out_of_range ("index"); }, true },
    Throw { "nonStandardSignedOut", [] { throw 42; }, false },
    Throw { "nonStandardSignedIn", [] { throw juce::String ("text"); }, true }),
    [] (const auto& info) { return std::string (info.param.label); });

struct StatusCase
{
    const char* label;
    juce::String message;
    juce::String error;
    // Decides the shown text only when message and error are both empty.
    bool signedIn;
    juce::String shown;
};

class StatusPrecedence : public TaskRunner,
                         public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P (StatusPrecedence, MessageThenErrorThenTheSessionDefault)
{
    const auto& param = GetParam();
    probe.signedIn() = param.signedIn;
    Result record;
    record.message = param.message;
    record.error = param.error;
    record.signedIn = param.signedIn;

    applyThroughTask (record);

    EXPECT_EQ (status(), param.shown);
}

INSTANTIATE_TEST_SUITE_P (Cases, StatusPrecedence, ::testing::Values (
    StatusCase { "messageWins", "Mensaje.", "Error.", false, "Mensaje." },
    StatusCase { "errorWithoutMessage", {}, "Error.", true, "Error." },
    StatusCase { "signedInDefault", {}, {}, true, "Biblioteca sincronizada." },
    StatusCase { "signedOutDefault", {}, {}, false,
                 juce::String::fromUTF8 ("Inicia sesión para gestionar tus productos.") }),
    [] (const auto& info) { return std::string (info.param.label); });

TEST_F (TaskRunner, EmptyProductsKeepTheLibraryAndAFullListReplacesIt)
{
    probe.products() = { productNamed ("old") };

    // An empty product list means there is nothing new, not that the library is empty, so the old
    // entry stays.
    applyThroughTask ({});
    ASSERT_EQ (probe.products().size(), 1u);
    EXPECT_EQ (probe.products()[0].info.slug, "old");

    Result renewed;
    renewed.products = { productNamed ("new-a"), productNamed ("new-b") };
    applyThroughTask (renewed);
    // The new list replaces the old one and is not merged with it: two entries remain, not three.
    ASSERT_EQ (probe.products().size(), 2u);
    EXPECT_EQ (probe.products()[1].info.slug, "new-b");
}

TEST_F (TaskRunner, ReplyMembersSetTheChallengeAndTheEmailButNeverClearThem)
{
    Result challenge;
    challenge.json = juce::JSON::parse (R"({"challenge_id": "c0ffee42", "email": "ana@example.com"})");
    // Needed for the editor checks below: in code mode the arriving challenge id swaps the
    // identifier editor for the code editor.
    probe.emailCodeMode() = true;

    applyThroughTask (challenge);
    EXPECT_EQ (probe.pendingChallengeId(), "c0ffee42");
    EXPECT_EQ (probe.accountEmail(), "ana@example.com");
    EXPECT_TRUE (probe.passwordEditor().isVisible());
    EXPECT_FALSE (probe.identifierEditor().isVisible());

    // This result has no reply members, and their absence must not erase what an earlier one set.
    // Leaving the code step therefore needs a separate signal, such as the 401 tested below.
    applyThroughTask ({});
    EXPECT_EQ (probe.pendingChallengeId(), "c0ffee42");
    EXPECT_EQ (probe.accountEmail(), "ana@example.com");
}

TEST_F (TaskRunner, MembershipResultIsAdoptedAndAnySignedOutResultDropsIt)
{
    probe.signedIn() = true;
    Result club;
    club.signedIn = true;
    // Marks the club field as an answer to be adopted.
    club.isClubResult = true;
    club.club = juce::JSON::parse (R"({"status": "active"})");

    applyThroughTask (club);
    EXPECT_EQ (probe.clubState()["status"].toString(), "active");
    EXPECT_GT (probe.clubCheckedAt(), 0u);

    // A signed-out result that brings its own membership answer still has it stored, so the state
    // ends as "none" and not as void. The default result after it brings no answer, so both the
    // state and its check time are reset.
    club.signedIn = false;
    club.club = juce::JSON::parse (R"({"status": "none"})");
    applyThroughTask (club);
    EXPECT_EQ (probe.clubState()["status"].toString(), "none");

    applyThroughTask ({});
    EXPECT_TRUE (probe.clubState().isVoid());
    EXPECT_EQ (probe.clubCheckedAt(), 0u);
}

TEST_F (TaskRunner, ResultLeavesTheFreePageOnlyWhenItSaysSo)
{
    probe.showFree() = true;
    applyThroughTask ({});
    EXPECT_TRUE (probe.showFree());

    Result leave;
    leave.leaveFreePage = true;
    // Set by hand, as no download runs here; applying a task's result must clear it.
    probe.downloadRunning() = true;
    applyThroughTask (leave);
    EXPECT_FALSE (probe.showFree());
    EXPECT_FALSE (probe.downloadRunning());
}

struct RefusedCode
{
    const char* label;
    int status;
    bool backToEmailStep;
};

class RefusedVerification : public TaskRunner,
                            public ::testing::WithParamInterface<RefusedCode>
{
};

TEST_P (RefusedVerification, OnlyA401SendsTheFormBackToTheEmailStep)
{
    const auto& param = GetParam();
    backend.script ("/auth/verify", TestReply().withStatus (param.status).withMessage ("Codigo rechazado."));
    probe.emailCodeMode() = true;
    probe.pendingChallengeId() = "c0ffee42";
    // Shows the code editor for the challenge set above, so the press submits a code and does not
    // request a new one.
    component.updateSignInControls();
    probe.passwordEditor().setText ("12345678", false);

    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());

    EXPECT_EQ (status(), "Codigo rechazado.");
    // These three move together. After a 401 the challenge and the typed code are gone and the
    // identifier editor is back; after a 400 all stay, so the user can correct the code and try
    // again.
    EXPECT_EQ (probe.pendingChallengeId().isEmpty(), param.backToEmailStep);
    EXPECT_EQ (probe.passwordEditor().isEmpty(), param.backToEmailStep);
    EXPECT_EQ (probe.identifierEditor().isVisible(), param.backToEmailStep);
}

INSTANTIATE_TEST_SUITE_P (Statuses, RefusedVerification, ::testing::Values (
    RefusedCode { "expiredChallenge", 401, true },
    RefusedCode { "wrongCode", 400, false }),
    [] (const auto& info) { return std::string (info.param.label); });

TEST_F (TaskRunner, ResultArrivingAfterTheWindowIsGoneChangesNothing)
{
    // The silent reply keeps the worker inside its request while the window is destroyed.
    backend.script ("/slow", TestReply().silent());
    juce::WaitableEvent started;
    // Declared before the window, as is the event, so both outlive it even if an assertion ends
    // the test early. The worker holds references to them.
    std::atomic<bool> workerEnded { false };
    auto window = std::make_unique<MainComponent> (false);

    MainComponentTestAccess (*window).runBackendTask ("Trabajando...", [&started, &workerEnded] (ApiClient& client)
    {
        started.signal();
        Result record;
        copyResponse (record, client.request ("GET", "/slow", {}));
        record.signedIn = true;
        record.message = "Demasiado tarde.";
        workerEnded = true;
        return record;
    });

    // Without this wait the window could be gone before the worker had begun, and the test would
    // not cover a running request.
    ASSERT_TRUE (started.wait (30000));
    // The destructor has to wait until the worker has ended; the flag is read right after it, with
    // no further wait.
    window.reset();
    EXPECT_TRUE (workerEnded);

    // Gives a result that was posted despite the destruction the chance to be delivered. The
    // checks then look at the fixture's own window, which must be untouched.
    pumpMessages (200);
    EXPECT_FALSE (probe.signedIn());
    EXPECT_NE (status(), "Demasiado tarde.");
}

} // namespace
} // namespace krd::test
