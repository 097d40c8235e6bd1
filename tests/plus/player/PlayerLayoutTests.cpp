#include "tests/plus/player/PlayerContentTestAccess.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

using plus::PlayerContent;
using plus::PlayerContentTestAccess;

TEST (PlayerLayout, PlacesTheVideoOverTheControlBar)
{
    PlayerContent content (nullptr, false);
    PlayerContentTestAccess probe (content);
    content.setSize (1000, 640);

    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { &probe.video(), { 0, 0, 1000, 544 } },
        { &probe.statusLabel(), { 50, 50, 900, 444 } },
        { &probe.retryButton(), { 430, 474, 140, 30 } },
        { &probe.positionSlider(), { 16, 552, 823, 26 } },
        { &probe.timeLabel(), { 844, 552, 140, 26 } },
        { &probe.playButton(), { 16, 596, 110, 36 } },
        { &probe.volumeSlider(), { 216, 596, 160, 36 } },
        { &probe.fullScreenButton(), { 804, 596, 180, 36 } },
    };

    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();

    // The status text lies over Retry, yet a click anywhere on Retry's face reaches Retry.
    content.setVisible (true);
    content.showError (false, "Error");
    const auto retry = probe.retryButton().getBounds();
    for (const auto& point : { retry.getTopLeft(), retry.getCentre(), retry.getBottomRight() - juce::Point<int> (1, 1) })
        EXPECT_EQ (content.getComponentAt (point), &probe.retryButton()) << point.toString();

    // Smaller than the bar: nothing gets a negative size.
    content.setSize (60, 40);
    EXPECT_EQ (probe.video().getBounds(), juce::Rectangle<int> (0, 0, 60, 0));
    EXPECT_EQ (probe.statusLabel().getBounds(), juce::Rectangle<int> (50, 50, 0, 0));
    EXPECT_GE (probe.positionSlider().getWidth(), 0);
}

TEST (PlayerLayout, StartsPreparingWithPlayDisabledAndRetryHidden)
{
    // No setSize here: the size checked below is the one the constructor sets.
    PlayerContent content (nullptr, false);
    PlayerContentTestAccess probe (content);

    EXPECT_EQ (content.getWidth(), 1000);
    EXPECT_EQ (content.getHeight(), 640);
    EXPECT_EQ (probe.statusLabel().getText(), "Preparing protected video...");
    EXPECT_FALSE (probe.playButton().isEnabled());
    EXPECT_FALSE (probe.positionSlider().isEnabled());
    EXPECT_FALSE (probe.retryButton().isVisible());
    EXPECT_EQ (probe.volumeSlider().getValue(), 0.8);
    EXPECT_EQ (probe.playButton().getButtonText(), "Play");
    EXPECT_EQ (probe.fullScreenButton().getButtonText(), "Full screen");
}

} // namespace
} // namespace krd::test
