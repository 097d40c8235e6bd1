/*
 * Carries out one render from start to end. The parameter is compared with each known prefix, and
 * the matching branch puts a fresh component into its state and may run a self-check. The snapshot
 * comes last, so it shows the final state and size. A failed check does not stop the picture from
 * being written, which leaves something to look at.
 */
#include "app/render/RenderRun.h"

#include "app/render/PngWriter.h"
#include "app/window/MainComponent.h"
#include "services/guards/JsonGuard.h"

#include <iostream>

namespace krd
{
namespace
{

constexpr int libraryHeight = 800;
constexpr int clubHeight = 1700;

// The callers' prefixes end in "=", so "--render-updates=" does not also match
// "--render-updates-club=".
bool startsWithAny (const juce::String& parameter, std::initializer_list<const char*> prefixes)
{
    for (const auto* prefix : prefixes)
        if (parameter.startsWith (prefix))
            return true;

    return false;
}

// An empty text when the image was written, else why it was not.
juce::String writeSnapshot (juce::Component& component, const juce::File& target)
{
    // At scale 1 the image has one pixel per component unit, so a component of 1160 by 800 gives a
    // PNG of that size.
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);

    // Also succeeds when the folder already exists.
    if (! target.getParentDirectory().createDirectory())
        return "cannot create the folder " + target.getParentDirectory().getFullPathName();

    juce::FileOutputStream stream (target, 16384);

    // A FileOutputStream opens an existing file at its end. Without going back to 0 and
    // truncating, the new image would be appended to the old bytes.
    if (! stream.openedOk() || ! stream.setPosition (0) || ! stream.truncate().wasOk())
        return "cannot open " + target.getFullPathName() + " for writing";

    if (! writePngImage (image, stream))
        return "cannot write the image to " + target.getFullPathName();

    // Up to 16384 bytes may still be in the buffer, so a full disk can show up only now; the
    // status is read after the flush for that reason.
    stream.flush();
    return stream.getStatus().wasOk() ? juce::String() : "cannot write " + target.getFullPathName() + ": " + stream.getStatus().getErrorMessage();
}

// The preview catalogue named by KRD_PLUS_PREVIEW_JSON; void when unset, unreadable or not JSON.
juce::var readPlusPreview()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("KRD_PLUS_PREVIEW_JSON", {});

    if (path.isEmpty())
        return {};

    juce::var preview;
    // A relative path counts from the working directory, and an absolute one is taken as it is.
    parseGuardedJson (juce::File::getCurrentWorkingDirectory().getChildFile (path).loadFileAsString(), preview);
    return preview;
}

} // namespace

int runRenderMode (const juce::String& parameter)
{
    MainComponent component (false);
    component.setSize (1160, libraryHeight);
    bool passed = true;

    // The fixture call stands left of &&, so it runs whatever passed holds, and an earlier failure
    // is kept.
    if (startsWithAny (parameter, { "--render-updates-club=", "--render-updates-club-offline=" }))
        passed = component.renderUpdatesFixture (parameter.startsWith ("--render-updates-club-offline="), true) && passed;

    if (startsWithAny (parameter, { "--render-updates=", "--render-updates-offline=" }))
        passed = component.renderUpdatesFixture (parameter.startsWith ("--render-updates-offline="), false) && passed;

    if (startsWithAny (parameter, { "--render-fx-club=", "--render-fx-purchase=" }))
        passed = component.renderFxFixture (parameter.startsWith ("--render-fx-club=")) && passed;

    // Matched without "=", so that the language suffix and the form without a path are accepted
    // too.
    if (parameter.startsWith ("--render-settings"))
        passed = component.renderSettings (parameter.startsWith ("--render-settings-en")) && passed;

    if (parameter.startsWith ("--render-plus="))
        component.applyPlusPreview (readPlusPreview());

    // The Club page shows its signed-out form: no membership request is made.
    if (parameter.startsWith ("--render-club="))
    {
        component.setSize (1160, clubHeight);
        component.showClub = true;
        component.refreshPage();
    }

    if (parameter.startsWith ("--render-explore="))
    {
        component.showClub = false;
        component.showFree = true;
        component.refreshPage();
    }

    if (parameter.startsWith ("--render-free="))
        component.keepFreeProductsOnly();

    // Covers the online and the offline Club form. The taller size is set after the fixture has
    // built its page; setSize lays it out again before the snapshot.
    if (parameter.startsWith ("--render-updates-club"))
        component.setSize (1160, clubHeight);

    // Only the settings render may go without a path: it prints its lines and writes no image.
    auto exitCode = passed ? 0 : 2;

    if (parameter.containsChar ('='))
    {
        // Cuts at the first "=" only, so the path itself may contain more of them.
        const auto path = parameter.fromFirstOccurrenceOf ("=", false, false);
        const auto problem = path.isEmpty() ? juce::String ("no image path given")
                                            : writeSnapshot (component, juce::File::getCurrentWorkingDirectory().getChildFile (path));

        if (problem.isNotEmpty())
        {
            std::cerr << "render: " << problem << std::endl;
            // A failed self-check outranks a failed write, so 1 means that only the image is at
            // fault.
            exitCode = passed ? 1 : 2;
        }
    }

    return exitCode;
}

} // namespace krd
