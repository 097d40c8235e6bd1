#pragma once

#include "app/club/ClubCard.h"
#include "app/club/ClubPlans.h"
#include "tests/app/tasks/WindowOnBackend.h"

namespace krd::test
{

// The headless window on a test backend of its own, with the Club page's rows at hand. The
// backend's membership and plans are chosen by the names of tests/backend/endpoints_club.py.
class ClubPage : public WindowOnBackend
{
protected:
    ClubPage();

    void chooseMembership (const char* membership, const char* plans = "with_tax");
    void signIn();
    void openClub();                       // through the sidebar button, then waits for the check
    void installBundle (const juce::String& name, const juce::String& version);

    ClubCard& row (size_t position);
    ClubCard& subscription()   { return row (0); }
    ClubPlans& plans();
    ClubCard& plugin (const juce::String& name);
    ClubCard& teaser();

    // The sum of the rows' heights, as the page stacks them.
    int rowsHeight();
};

inline juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

} // namespace krd::test
