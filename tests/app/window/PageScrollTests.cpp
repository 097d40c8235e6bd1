#include "tests/app/tasks/WindowOnBackend.h"

namespace krd::test
{
namespace
{

int scrolledTo (MainComponentTestAccess& probe)
{
    return probe.viewport().getViewPositionY();
}

TEST_F (WindowOnBackend, AnotherPageOpensAtItsTopAndTheSamePageRebuiltKeepsItsPlace)
{
    const struct
    {
        const char* label;
        juce::TextButton& button;
    } switches[] = {
        { "My library to Free and demos", probe.freeButton() },
        { "Free and demos to Club", probe.clubButton() },
        { "Club to Club PLUS", probe.plusButton() },
        { "Club PLUS to My library", probe.libraryButton() },
    };

    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.label);
        probe.viewport().setViewPosition (0, 300);
        const auto before = scrolledTo (probe);

        probe.rebuildPage();
        EXPECT_EQ (scrolledTo (probe), before);

        click (s.button);
        ASSERT_TRUE (waitUntilIdle());
        EXPECT_EQ (scrolledTo (probe), 0);
    }

    probe.viewport().setViewPosition (0, 300);
    ASSERT_EQ (scrolledTo (probe), 300) << "My library is taller than its viewport";
    click (probe.libraryButton());
    EXPECT_EQ (scrolledTo (probe), 300) << "the page shown already";
}

} // namespace
} // namespace krd::test
