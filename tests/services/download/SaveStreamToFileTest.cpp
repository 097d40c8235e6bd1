#include "services/download/StreamToFile.h"
#include "tests/services/download/SaveStreamFixture.h"

#include <algorithm>
#include <chrono>

namespace krd
{
namespace
{

using test::SaveStreamToFileTest;
using test::ScriptedInputStream;
using Read = ScriptedInputStream::Read;

// The largest announced size that is still accepted.
constexpr juce::int64 eightGiB = 8589934592LL;

// An announced size of -1 means unknown, while 0 is a real announcement of an empty body.
struct SizeCase
{
    const char* name;
    juce::int64 delivered;
    juce::int64 announced;
    juce::String text;
};

class SaveStreamSizeTest : public SaveStreamToFileTest,
                           public ::testing::WithParamInterface<SizeCase>
{
};

// Too few bytes give a text with both counts, too many give the mismatch text, and no bytes give
// the "empty" text when the announced size is 0 or unknown.
TEST_P (SaveStreamSizeTest, RefusesBodiesThatDoNotMatchTheAnnouncement)
{
    auto stream = ScriptedInputStream::ofSize (GetParam().delivered, 40000);

    expectFailedCleanly (save (stream, GetParam().announced), GetParam().text);
}

// GoogleTest allows only letters, digits and underscores in these names, so the name of a case
// must not contain spaces.
INSTANTIATE_TEST_SUITE_P (
    Sizes, SaveStreamSizeTest,
    ::testing::Values (
        SizeCase { "OneByteShort", 999, 1000, "Descarga incompleta (999 de 1000 bytes). Reintenta la instalacion." },
        SizeCase { "ShortOfALargeBody", 100000, 200000, "Descarga incompleta (100000 de 200000 bytes). Reintenta la instalacion." },
        SizeCase { "OneByteTooMany", 1001, 1000, "El tamano del instalador no coincide con la descarga." },
        SizeCase { "DataWhereNoneWasAnnounced", 10, 0, "El tamano del instalador no coincide con la descarga." },
        SizeCase { "NothingAnnouncedNothingSent", 0, 0, "El servidor ha devuelto una descarga vacia. Reintenta la instalacion." },
        SizeCase { "NothingSentWithoutSize", 0, -1, "El servidor ha devuelto una descarga vacia. Reintenta la instalacion." },
        SizeCase { "ExactlyEightGiBPassesTheLimit", 10, eightGiB, "Descarga incompleta (10 de 8589934592 bytes). Reintenta la instalacion." }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SaveStreamToFileTest, RefusesMoreThanEightGiBBeforeReadingOrReporting)
{
    auto stream = ScriptedInputStream::ofSize (10);

    expectFailedCleanly (save (stream, eightGiB + 1), "El instalador supera el limite de 8 GB.");
    // Position 0 proves that the size was refused before the stream was touched.
    EXPECT_EQ (stream.getPosition(), 0);
    EXPECT_TRUE (reports.empty());
}

TEST_F (SaveStreamToFileTest, StoresACompleteBodyAndReplacesTheTarget)
{
    // Three full buffers plus 17 bytes, so the last read cannot fill the buffer and only part of
    // it may be written.
    const juce::int64 size = 3 * 65536 + 17;
    auto stream = ScriptedInputStream::ofSize (size, 100000);

    ASSERT_TRUE (save (stream, size).wasOk());

    juce::MemoryBlock stored;
    ASSERT_TRUE (folder.target().loadFileAsData (stored));
    EXPECT_EQ (stored, stream.body());
    EXPECT_TRUE (folder.partFiles().isEmpty());
    // The stream could hand out 100000 bytes at once, but no more than 64 KiB may be asked for.
    EXPECT_EQ (stream.largestRequest(), 65536);
    ASSERT_GE (reports.size(), 2u);
    EXPECT_EQ (reports.front(), 0.0);
    EXPECT_EQ (reports.back(), 1.0);
}

TEST_F (SaveStreamToFileTest, ReadErrorFailsAndRemovesThePartFile)
{
    // Enough before the error to have reached the disk through the file buffer.
    ScriptedInputStream stream ({ { 65536 }, { 65536 }, { -1 } });

    expectFailedCleanly (save (stream, 500000), "La descarga se interrumpio. Reintenta la instalacion.");
}

// The predicate is polled repeatedly during the download. In the last case all bytes have already
// arrived, and an abort must still keep them from replacing the target.
TEST_F (SaveStreamToFileTest, AbortPredicateStopsTheDownload)
{
    struct Case
    {
        const char* name;
        std::function<bool (ScriptedInputStream&, int polls)> abortWhen;
    };

    const Case cases[] = {
        { "before the first read", [] (ScriptedInputStream&, int) { return true; } },
        { "in the middle", [] (ScriptedInputStream&, int polls) { return polls >= 3; } },
        { "once the body has ended", [] (ScriptedInputStream& s, int) { return s.isExhausted(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto stream = ScriptedInputStream::ofSize (5 * 65536);
        int polls = 0;

        // Each poll raises the counter, so the middle case stops at the third poll, with five
        // buffers' worth of data on offer.
        expectFailedCleanly (save (stream, 5 * 65536, [&] { return c.abortWhen (stream, ++polls); }),
                             "Descarga cancelada o interrumpida. Reintenta la instalacion.");
    }
}

// A regular file stands where the parent folder would go, so "Club" cannot be made below it. The
// empty callbacks also show that progress reporting is optional.
TEST_F (SaveStreamToFileTest, TargetFolderThatCannotBeCreated)
{
    auto blocker = folder.target().getSiblingFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder should be"));
    auto stream = ScriptedInputStream::ofSize (10);

    auto result = saveStreamToFile (stream, 10, blocker.getChildFile ("Club/Setup.exe"), {}, {});

    EXPECT_EQ (result.getErrorMessage(), "No se pudo crear la carpeta de descarga.");
    EXPECT_EQ (blocker.loadFileAsString(), "a file where a folder should be");
}

TEST_F (SaveStreamToFileTest, PartFileThatCannotBeCreated)
{
    // The name fits the file system, but not with the ".part" suffix added.
    auto target = folder.target().getSiblingFile (juce::String::repeatedString ("n", 226) + ".exe");
    auto stream = ScriptedInputStream::ofSize (10);

    auto result = saveStreamToFile (stream, 10, target, {}, {});

    EXPECT_EQ (result.getErrorMessage(), "No se pudo crear el archivo de descarga.");
    EXPECT_TRUE (folder.partFiles().isEmpty());
}

// Creating the inner file turns Busy.exe into a folder that is not empty, which a file cannot
// replace. The download itself succeeds, so the failure comes at the final step, and the finished
// part file has to be removed.
TEST_F (SaveStreamToFileTest, TargetThatCannotBeReplacedStaysAsItWas)
{
    auto target = folder.target().getSiblingFile ("Busy.exe");
    ASSERT_TRUE (target.getChildFile ("inside.txt").create().wasOk());
    auto stream = ScriptedInputStream::ofSize (1000);

    auto result = saveStreamToFile (stream, 1000, target, {}, {});

    EXPECT_EQ (result.getErrorMessage(), "No se pudo finalizar la descarga. Comprueba los permisos de la carpeta.");
    EXPECT_TRUE (target.getChildFile ("inside.txt").existsAsFile());
    EXPECT_TRUE (folder.partFiles().isEmpty());
}

// Every report with the time it came.
class TimedProgressTest : public SaveStreamToFileTest
{
protected:
    juce::Result saveTimed (juce::InputStream& stream, juce::int64 expectedSize)
    {
        return saveStreamToFile (stream, expectedSize, folder.target(), [this] (double value)
        {
            reports.push_back (value);
            times.push_back (std::chrono::steady_clock::now());
        }, {});
    }

    std::vector<std::chrono::steady_clock::time_point> times;
};

TEST_F (TimedProgressTest, ProgressIsThrottledAndNeverReachesOneEarly)
{
    // Three bursts of reads, each after a pause: the reads right after a report are held back,
    // and the last of each burst is shown before the next one comes.
    ScriptedInputStream stream ({ { 100, 400 }, { 100 }, { 100 },
                                  { 100, 400 }, { 100 }, { 100 },
                                  { 400, 400 } });

    ASSERT_TRUE (saveTimed (stream, 1000).wasOk());

    ASSERT_GE (reports.size(), 4u);
    EXPECT_EQ (reports.front(), 0.0);
    EXPECT_EQ (reports.back(), 1.0);

    for (size_t i = 1; i + 1 < reports.size(); ++i)
    {
        EXPECT_GE (reports[i], reports[i - 1]) << i;
        EXPECT_GT (reports[i], 0.0) << i;
        EXPECT_LE (reports[i], 0.99) << i;
        // 100 ms between reports, less what the callback's own thread may lag on a loaded machine.
        EXPECT_GE (times[i] - times[i - 1], std::chrono::milliseconds (90)) << i;
    }

    for (auto burstEnd : { 0.3, 0.6, 0.99 })
        EXPECT_NE (std::find (reports.begin(), reports.end(), burstEnd), reports.end()) << burstEnd;
}

// A fast start within the first interval, then a long stall: the bar shows what had arrived,
// not the 0 of the start.
TEST_F (TimedProgressTest, FractionBeforeAStallIsShownDuringIt)
{
    ScriptedInputStream stream ({ { 80 }, { 80 }, { 80 }, { 760, 2000 } });

    ASSERT_TRUE (saveTimed (stream, 1000).wasOk());

    // Had 0.24 waited for the next read, the 0.99 after the stall would have taken its place. On a
    // loaded machine a read of the fast start can come after the first interval and show as well.
    ASSERT_GE (reports.size(), 4u) << ::testing::PrintToString (reports);
    EXPECT_EQ (reports.front(), 0.0);
    EXPECT_EQ (std::vector<double> (reports.end() - 3, reports.end()), (std::vector<double> { 0.24, 0.99, 1.0 }))
        << ::testing::PrintToString (reports);
}

// Both reads come after a pause long enough for a report, so it is the unknown size that keeps
// them silent and not the throttle.
TEST_F (SaveStreamToFileTest, UnknownSizeReportsOnlyStartAndEnd)
{
    ScriptedInputStream stream ({ { 1000, 150 }, { 1000, 150 } });

    ASSERT_TRUE (save (stream, -1).wasOk());

    EXPECT_EQ (reports, (std::vector<double> { -1.0, 1.0 }));
    EXPECT_EQ (folder.target().getSize(), 2000);
}

} // namespace
} // namespace krd
