#include "app/plus/VideoCard.h"
#include "tests/support/InstallationRoots.h"
#include "tests/support/MainComponentTestAccess.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

namespace krd::test
{
namespace
{

// One render run of the built program: what it printed and how it ended.
struct RenderOutcome
{
    // Stays -1 when the program could not be started or did not end in time, so a test can tell
    // that from an exit code of its own.
    int exitCode = -1;
    juce::String output;
};

RenderOutcome render (const juce::String& parameter)
{
    juce::ChildProcess process;
    RenderOutcome outcome;

    if (! startChildProcess (process, juce::StringArray { KRD_APP_PATH, parameter }, juce::ChildProcess::wantStdOut))
        return outcome;

    // Lines end the platform's way; the tests read them one way.
    outcome.output = process.readAllProcessOutput().replace ("\r\n", "\n");

    if (process.waitForProcessToFinish (30000))
        outcome.exitCode = (int) process.getExitCode();

    return outcome;
}

juce::Rectangle<int> imageBounds (const juce::File& png)
{
    // A missing or undecodable file loads as a null image with empty bounds, so a size comparison
    // fails without a separate check that the file exists.
    return juce::ImageFileFormat::loadFrom (png).getBounds();
}

// GoogleTest builds a new fixture for each test, so folders and planted bundles last for one test
// but are shared by all cases looped over inside it.
class RenderRun : public ::testing::Test
{
protected:
    void TearDown() override { folder.deleteRecursively(); }

    // Nembra X Pro 3.0.18 as detection finds it in the user's VST3 folder.
    void plantNembraXPro()
    {
        // The variable must name the same "Local" folder the bundle is created under, or the child
        // looks elsewhere and finds nothing installed.
        roots.point ("LOCALAPPDATA", "Local");
        const auto bundle = roots.folder ("Local/Programs/Common/VST3/Nembra X Pro.vst3");
        // create() also makes the missing parent folders and succeeds when the file is already
        // there, so the method can run once per planted case. A failed ASSERT leaves just this
        // helper; the calling test goes on.
        ASSERT_TRUE (bundle.getChildFile ("Contents/Resources/moduleinfo.json").create().wasOk());
        ASSERT_TRUE (bundle.getChildFile ("Contents/Resources/moduleinfo.json").replaceWithText (R"({ "Version": "3.0.18" })"));
    }

    InstallationRoots roots;
    const juce::File folder = makeUniqueTemporaryFolder ("krd-render-");
};

// The width is 1160 for every page, so a case carries the height alone.
struct PageCase
{
    const char* prefix;
    int height;
};

TEST_F (RenderRun, PagesWithoutChecksWriteTheirImageAndExitZero)
{
    const PageCase cases[] = { { "--render=", 800 }, { "--render-explore=", 800 }, { "--render-free=", 800 }, { "--render-club=", 1700 } };

    for (const auto& c : cases)
    {
        // The file is named after the prefix: "--render-explore=" loses its two dashes and the
        // "=", giving "render-explore.png". The folders "nested/folders" do not exist at the first
        // case, so the program has to create them.
        const auto png = folder.getChildFile ("nested/folders").getChildFile (juce::String (c.prefix).substring (2).trimCharactersAtEnd ("=") + ".png");
        const auto outcome = render (c.prefix + png.getFullPathName());

        EXPECT_EQ (outcome.exitCode, 0) << c.prefix;
        EXPECT_EQ (outcome.output, "") << c.prefix;
        EXPECT_EQ (imageBounds (png), juce::Rectangle<int> (1160, c.height)) << c.prefix;
    }
}

// Shared by the updates and the Club tests. The line is compared as the whole output, including
// its line break.
struct CheckCase
{
    const char* prefix;
    bool planted;
    const char* line;
    int exitCode;
};

TEST_F (RenderRun, FixturesPrintTheirCheckAndFailWithTwoYetStillWriteTheImage)
{
    // The FAIL cases must come before the planted ones: a bundle stays until the test ends, and
    // planted = false does not remove it. The last two cases therefore run with the bundle in
    // place as well.
    const CheckCase cases[] = {
        { "--render-updates=", false, "Nembra X actual installed metadata / 3.0.18 release fixture: FAIL\n", 2 },
        { "--render-updates-offline=", false, "Nembra X actual installed metadata / server unavailable: FAIL\n", 2 },
        { "--render-updates=", true, "Nembra X actual installed metadata / 3.0.18 release fixture: PASS\n", 0 },
        { "--render-updates-offline=", true, "Nembra X actual installed metadata / server unavailable: PASS\n", 0 },
        { "--render-fx-purchase=", false, "Nembra FX Pro Nembra X purchase interface PASS\n", 0 },
        { "--render-fx-club=", false, "Nembra FX Pro Club interface PASS\n", 0 },
    };

    for (const auto& c : cases)
    {
        if (c.planted)
            plantNembraXPro();

        const auto png = folder.getChildFile ("check.png");
        // The cases reuse one file name, so without this an image left by the case before could
        // pass for the one this run should write.
        png.deleteFile();
        const auto outcome = render (c.prefix + png.getFullPathName());

        EXPECT_EQ (outcome.output, juce::String (c.line)) << c.prefix;
        EXPECT_EQ (outcome.exitCode, c.exitCode) << c.prefix;
        EXPECT_EQ (imageBounds (png), juce::Rectangle<int> (1160, 800)) << c.prefix;
    }
}

TEST_F (RenderRun, SettingsPrintTheirFourLinesWithOrWithoutAnImage)
{
    // The operating system type is a specific version that carries the Windows bit, so it is
    // masked rather than compared. Any other system is expected to print "Linux".
    const auto system = (juce::SystemStats::getOperatingSystemType() & juce::SystemStats::Windows) != 0 ? "Windows" : "Linux";
    const auto png = folder.getChildFile ("settings.png");

    const auto english = render ("--render-settings-en=" + png.getFullPathName());
    EXPECT_EQ (english.exitCode, 0);
    EXPECT_EQ (english.output, juce::String ("settings-name=KRD Software Center\nsettings-version=0.2.5\nsettings-system=") + system
                                   + "\nsettings-notice=Use Check for updates to check the official version.\n");
    EXPECT_EQ (imageBounds (png), juce::Rectangle<int> (1160, 800));

    // Without "=" and a path the texts are still printed, here in Spanish, but no image is
    // written.
    const auto spanish = render ("--render-settings");
    EXPECT_EQ (spanish.exitCode, 0);
    EXPECT_TRUE (spanish.output.endsWith (juce::String::fromUTF8 ("settings-notice=Pulsa Buscar actualizaciones para consultar la versión oficial.\n")))
        << spanish.output;
    // The one file is settings.png from the English run above; a second would mean that the run
    // without a path wrote something.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no image without a path";
}

// The Club forms check the flagship's row of the Club page, which is taller.
TEST_F (RenderRun, ClubFormsOfTheUpdatesFixtureCheckTheClubPageRow)
{
    // As in the fixtures test, the unplanted cases have to run first, because the bundle outlives
    // its case.
    const CheckCase cases[] = {
        { "--render-updates-club=", false, "Club Nembra X actual installed metadata / release fixture: FAIL\n", 2 },
        { "--render-updates-club-offline=", false, "Club Nembra X actual installed metadata / server unavailable: FAIL\n", 2 },
        { "--render-updates-club=", true, "Club Nembra X actual installed metadata / release fixture: PASS\n", 0 },
        { "--render-updates-club-offline=", true, "Club Nembra X actual installed metadata / server unavailable: PASS\n", 0 },
    };

    for (const auto& c : cases)
    {
        if (c.planted)
            plantNembraXPro();

        const auto png = folder.getChildFile ("club.png");
        png.deleteFile();
        const auto outcome = render (c.prefix + png.getFullPathName());

        EXPECT_EQ (outcome.output, juce::String (c.line)) << c.prefix;
        EXPECT_EQ (outcome.exitCode, c.exitCode) << c.prefix;
        EXPECT_EQ (imageBounds (png), juce::Rectangle<int> (1160, 1700)) << c.prefix;
    }
}

TEST_F (RenderRun, ASecondRunReplacesTheImage)
{
    const auto png = folder.getChildFile ("page.png");
    // 13 characters repeated 100000 times make 1,300,000 bytes of text, so the first run meets a
    // long file that is not an image.
    ASSERT_TRUE (png.replaceWithText (juce::String::repeatedString ("not an image ", 100000)));

    // The Club page is 1700 high and the plain page 800, so the final size can come from the
    // second run alone.
    EXPECT_EQ (render ("--render-club=" + png.getFullPathName()).exitCode, 0);
    EXPECT_EQ (render ("--render=" + png.getFullPathName()).exitCode, 0);
    EXPECT_EQ (imageBounds (png), juce::Rectangle<int> (1160, 800));
}

// Reported as a failure, not as success: the image the caller asked for does not exist.
TEST_F (RenderRun, AnImageThatCannotBeWrittenEndsWithAnErrorCode)
{
    // A plain file stands where the path needs a folder, so no folder or image can be created
    // below it.
    const auto blocker = folder.getChildFile ("a file");
    ASSERT_TRUE (blocker.replaceWithText ("x"));

    // The second parameter has an empty path. It is spelled as a juce::String so that both list
    // elements have the same type.
    for (const auto& parameter : { "--render=" + blocker.getChildFile ("page.png").getFullPathName(), juce::String ("--render=") })
    {
        const auto outcome = render (parameter);
        EXPECT_NE (outcome.exitCode, 0) << parameter;
        // -1 would mean that the program never started or hung; the test wants it to end and
        // report the failure.
        EXPECT_NE (outcome.exitCode, -1) << parameter;
    }
}

juce::File plusPreviewFile()
{
    return juce::File (KRD_SOURCE_DIR).getChildFile ("tests/app/render/plus-preview.json");
}

TEST_F (RenderRun, TheClubPlusPageComesFromThePreviewFile)
{
    const auto png = folder.getChildFile ("plus.png");

    // A valid file, a missing one and an empty variable must all give a full-size page and exit
    // code 0. What the page shows is checked in the next test.
    for (const auto& preview : { plusPreviewFile().getFullPathName(), folder.getChildFile ("missing.json").getFullPathName(), juce::String() })
    {
        const ScopedVariable variable ("KRD_PLUS_PREVIEW_JSON", preview);
        png.deleteFile();
        EXPECT_EQ (render ("--render-plus=" + png.getFullPathName()).exitCode, 0) << preview;
        EXPECT_EQ (imageBounds (png), juce::Rectangle<int> (1160, 800)) << preview;
    }
}

TEST (RenderPlusPreview, ShowsEveryVideoWithoutImagesAndOneCategoryItem)
{
    struct Case { juce::var preview; size_t videos; bool signedIn; };
    // Only the preview file yields videos and a signed-in state. A void preview and one with an
    // empty video list both end signed out with none.
    const Case cases[] = { { juce::JSON::parse (plusPreviewFile()), 3, true },
                           { juce::var(), 0, false },
                           { juce::JSON::parse (R"({"schema_version": 2, "videos": []})"), 0, false } };

    for (const auto& c : cases)
    {
        MainComponent component (false);
        MainComponentTestAccess probe (component);
        component.setSize (1160, 800);
        probe.applyPlusPreview (c.preview);

        EXPECT_TRUE (probe.showPlus());
        EXPECT_EQ (probe.signedIn(), c.signedIn);
        EXPECT_EQ (probe.plusVideos().size(), c.videos);

        size_t videoCards = 0;
        // The page holds other kinds of card too, so the cast picks out the video cards, which
        // must match the videos one to one.
        for (const auto& card : probe.cards())
            videoCards += dynamic_cast<plus::VideoCard*> (card.get()) != nullptr ? 1 : 0;

        EXPECT_EQ (videoCards, c.videos);
        for (const auto& entry : probe.plusVideos())
            EXPECT_FALSE (entry.thumbnail.isValid());

        ASSERT_EQ (probe.plusCategoryBox().getNumItems(), 1);
        EXPECT_EQ (probe.plusCategoryBox().getSelectedId(), 1);
    }
}

TEST (RenderFreeProducts, ShowsFreeAndDemosUnlessAFreeProductIsInstalled)
{
    for (const bool installed : { false, true })
    {
        MainComponent component (false);
        MainComponentTestAccess probe (component);
        component.setSize (1160, 800);

        // products() gives access to the window's own records, so the change has to come before
        // keepFreeProductsOnly(), after which showFree() is read. With installed = true every free
        // product gets an installed copy.
        for (auto& record : probe.products())
            if (installed && record.info.kind == "free")
                record.installed = { { "VST3", "1.0.0", juce::File ("/vst3/KRD Ossaly.vst3") } };

        probe.keepFreeProductsOnly();

        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE (probe.products().empty());
        for (const auto& record : probe.products())
            EXPECT_EQ (record.info.kind, "free");

        EXPECT_EQ (probe.showFree(), ! installed);
        EXPECT_FALSE (probe.cards().empty());
    }
}

} // namespace
} // namespace krd::test
