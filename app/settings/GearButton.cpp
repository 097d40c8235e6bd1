/*
 * Draws a gear of fixed size around the button's centre, whatever the button's bounds, and tints
 * it for hover and press. The outline is built anew at each paint as one path that includes the
 * hole. With the keyboard focus, the button also hands the Escape key to an optional callback.
 */
#include "app/settings/GearButton.h"

#include "app/look/Palette.h"

#include <cmath>

namespace krd
{

namespace
{
    constexpr float innerRadius = 5.6f;
    constexpr float outerRadius = 8.2f;
    // The angles are in radians: toothStep is an eighth of a full turn, matching the eight teeth,
    // and straightUp is a quarter turn.
    constexpr float toothHalfWidth = 0.1335177f;
    constexpr float toothStep = 0.7853982f;
    constexpr float straightUp = 1.5707964f;
    constexpr float holeRadius = 2.15f;

    juce::Point<float> onCircle (float cx, float cy, float radius, float angle)
    {
        return { cx + radius * std::cos (angle), cy + radius * std::sin (angle) };
    }

    // Eight teeth whose gaps are chords of the inner circle, and the centre hole, filled even-odd.
    juce::Path makeGearPath (float cx, float cy)
    {
        juce::Path gear;

        for (int tooth = 0; tooth < 8; ++tooth)
        {
            // Since y grows downwards, angles run clockwise: tooth 0 points up and tooth 2, at
            // angle 0, points right.
            const auto base = (float) tooth * toothStep - straightUp;
            const auto a1 = base - toothHalfWidth;
            const auto a2 = base + toothHalfWidth;

            if (tooth == 0)
                gear.startNewSubPath (onCircle (cx, cy, innerRadius, a1));
            else
                gear.lineTo (onCircle (cx, cy, innerRadius, a1));

            // Goes out along one flank, across the tip and back in; the next tooth's first lineTo
            // then draws the gap.
            gear.lineTo (onCircle (cx, cy, outerRadius, a1));
            gear.lineTo (onCircle (cx, cy, outerRadius, a2));
            gear.lineTo (onCircle (cx, cy, innerRadius, a2));
        }

        gear.closeSubPath();
        gear.addEllipse (cx - holeRadius, cy - holeRadius, holeRadius * 2.0f, holeRadius * 2.0f);
        // False selects even-odd filling, which leaves the hole empty whichever way the ellipse
        // runs.
        gear.setUsingNonZeroWinding (false);
        return gear;
    }
}

GearButton::GearButton()
    : juce::Button ("settings")
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Without the focus, keyPressed would not be called.
    setWantsKeyboardFocus (true);
}

bool GearButton::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey && onEscape)
    {
        onEscape();
        return true;
    }

    // False lets the key travel on to the parent component, as does Escape when no callback is
    // set.
    return false;
}

void GearButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto cx = bounds.getX() + bounds.getWidth() * 0.5f;
    const auto cy = bounds.getY() + bounds.getHeight() * 0.5f;

    // The disc, 26 pixels across, is drawn first so that the gear lies on top; pressed wins over
    // hovered in both colours.
    if (down || highlighted)
    {
        g.setColour (down ? palette::accent.withAlpha (0.18f) : palette::field);
        g.fillEllipse (cx - 13.0f, cy - 13.0f, 26.0f, 26.0f);
    }

    g.setColour (down ? palette::accent : (highlighted ? palette::text : palette::muted));
    g.fillPath (makeGearPath (cx, cy));
}

} // namespace krd
