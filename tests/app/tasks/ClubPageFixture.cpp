/*
 * Drives the window on a test backend as a user would and finds the Club page's rows by position:
 * subscription first, plans second, plug-ins from the fourth on, teaser last. Actions that start
 * requests wait until the window is idle, so tests can read the rows right after them.
 */
#include "tests/app/tasks/ClubPageFixture.h"

#include "services/backend/RequestBody.h"

namespace krd::test
{

ClubPage::ClubPage()
{
    roots.point ("LOCALAPPDATA", "LocalAppData");
    probe.languageBox().setSelectedId (1, juce::sendNotificationSync);   // Español, whatever the system speaks
}

void ClubPage::chooseMembership (const char* membership, const char* plans)
{
    // A separate client sends this, so the window's own session plays no part in the choice.
    ApiClient control (backend.baseUrl());
    const auto reply = control.request ("POST", "/test/club", makeObject ({ { "membership", membership }, { "plans", plans } }));
    ASSERT_EQ (reply.status, 200) << reply.error;
}

void ClubPage::signIn()
{
    typeIntoForm ("ana@example.com", "secreto");
    click (probe.submitButton());
    ASSERT_TRUE (waitUntilIdle());
    ASSERT_TRUE (probe.signedIn());
}

void ClubPage::openClub()
{
    click (probe.clubButton());
    ASSERT_TRUE (waitUntilIdle());
}

void ClubPage::installBundle (const juce::String& name, const juce::String& version)
{
    const auto info = roots.folder ("LocalAppData/Programs/Common/VST3")
                          .getChildFile (name + ".vst3/Contents/Resources/moduleinfo.json");
    info.getParentDirectory().createDirectory();
    info.replaceWithText ("{\"Version\": \"" + version + "\"}");
}

ClubCard& ClubPage::row (size_t position)
{
    auto* card = dynamic_cast<ClubCard*> (probe.cards().at (position).get());
    EXPECT_NE (card, nullptr) << "row " << position << " is not a ClubCard";
    return *card;
}

ClubPlans& ClubPage::plans()
{
    auto* card = dynamic_cast<ClubPlans*> (probe.cards().at (1).get());
    EXPECT_NE (card, nullptr);
    return *card;
}

ClubCard& ClubPage::plugin (const juce::String& name)
{
    // Leaves out the three leading rows and the teaser. Writing position + 1 < size, not size - 1,
    // avoids unsigned wrap-around on an empty list.
    for (size_t position = 3; position + 1 < probe.cards().size(); ++position)
        if (row (position).title == name)
            return row (position);

    // The failure is recorded and the first row returned, since a reference has to refer to
    // something.
    ADD_FAILURE() << "no plug-in row " << name;
    return row (0);
}

ClubCard& ClubPage::teaser()
{
    return row (probe.cards().size() - 1);
}

int ClubPage::rowsHeight()
{
    int total = 0;
    for (auto& card : probe.cards())
        total += (int) card->getProperties()["rowHeight"];
    return total;
}

} // namespace krd::test
