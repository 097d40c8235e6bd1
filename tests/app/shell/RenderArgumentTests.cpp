/*
 * Checks two separate questions about a start parameter: whether it selects the render mode, which
 * needs a known prefix, and whether it is exempt from the single-instance rule, which needs just
 * "--render" at the start.
 */
#include "app/shell/RenderArgument.h"

#include <gtest/gtest.h>

namespace krd
{
namespace
{
TEST (RenderArgument, OnlyTheTwelvePrefixesSelectTheRenderModeButAnyRenderStartIsExempt)
{
    // Exempt is the wider set: "--render-unknown=x.png" renders nothing but is still exempt.
    struct Case { const char* parameter; bool renders; bool exempt; };
    const Case cases[] = {
        { "--render=/tmp/a.png", true, true },
        { "--render-settings", true, true },
        { "--render-settings=/tmp/s.png", true, true },
        { "--render-updates-club-offline=/tmp/x.png", true, true },
        { "--render-plus=x.png", true, true },
        { "--render-fx-purchase=x.png", true, true },
        { "--render", false, true },
        { "--render-unknown=x.png", false, true },
        { "/home/user/file.png", false, false },
        { "", false, false },
        { "-render=x.png", false, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isRenderArgument (c.parameter), c.renders) << c.parameter;
        EXPECT_EQ (isExemptFromSingleInstance (c.parameter), c.exempt) << c.parameter;
    }
}
} // namespace
} // namespace krd
