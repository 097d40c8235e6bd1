/*
 * Lets two real clients, curl and GStreamer, download from the relay into files and compares the
 * files with the video. This covers requests that the other relay tests do not write themselves.
 * Both clients are kept away from proxies, since the relay is reached at a loopback address. The
 * files live in a temporary folder that is removed after each test.
 */
#include "tests/plus/relay/RelayFixture.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <gst/gst.h>

namespace krd::test
{
namespace
{

// The sizes are compared before the contents, so memcmp never reads past the shorter of the two. A
// file that cannot be loaded counts as different.
bool fileHoldsExactly (const juce::File& file, const std::vector<std::uint8_t>& bytes)
{
    juce::MemoryBlock content;
    return file.loadFileAsData (content)
        && content.getSize() == bytes.size()
        && std::memcmp (content.getData(), bytes.data(), bytes.size()) == 0;
}

/** Runs "souphttpsrc ! filesink" to the end of the stream; the error text when it failed. */
juce::String copyWithGStreamer (const juce::URL& url, const juce::File& destination)
{
    gst_init (nullptr, nullptr);

    // Used for the parse and again for a bus error. GLib expects it to be null each time it is
    // handed over, which g_clear_error restores.
    GError* error = nullptr;
    auto* pipeline = gst_parse_launch ("souphttpsrc name=source ! filesink name=sink", &error);

    if (pipeline == nullptr)
    {
        juce::String text (error != nullptr ? error->message : "no pipeline");
        g_clear_error (&error);
        return text;
    }

    // Both lookups return a new reference, given back below once the properties are set; the
    // pipeline keeps the elements alive.
    auto* source = gst_bin_get_by_name (GST_BIN (pipeline), "source");
    auto* sink = gst_bin_get_by_name (GST_BIN (pipeline), "sink");
    // The first nullptr is the value of "proxy" and clears one taken from the environment; the
    // second ends the argument list.
    g_object_set (source, "location", url.toString (false).toRawUTF8(), "proxy", nullptr, nullptr);
    g_object_set (sink, "location", destination.getFullPathName().toRawUTF8(), nullptr);
    gst_object_unref (source);
    gst_object_unref (sink);

    juce::String failure;
    gst_element_set_state (pipeline, GST_STATE_PLAYING);
    auto* bus = gst_element_get_bus (pipeline);
    // Blocks until the stream ends or fails, and returns null after 60 seconds. The message
    // belongs to the caller.
    auto* message = gst_bus_timed_pop_filtered (bus, 60 * GST_SECOND, (GstMessageType) (GST_MESSAGE_EOS | GST_MESSAGE_ERROR));

    if (message == nullptr)
        failure = "no end of stream within a minute";
    else if (GST_MESSAGE_TYPE (message) == GST_MESSAGE_ERROR)
    {
        gst_message_parse_error (message, &error, nullptr);
        // Copies the text, which g_clear_error frees in the next step.
        failure = error->message;
        g_clear_error (&error);
    }

    if (message != nullptr)
        gst_message_unref (message);

    gst_object_unref (bus);
    // The pipeline must be back in the NULL state before its last reference goes. This also closes
    // the destination file, so the caller can read it complete.
    gst_element_set_state (pipeline, GST_STATE_NULL);
    gst_object_unref (pipeline);
    return failure;
}

} // namespace

class RelayToolsTest : public RelayFixture
{
protected:
    juce::File folder = makeUniqueTemporaryFolder ("krd-relay-tools");

    // GoogleTest destroys the fixture after TearDown, so the relay has already gone when the
    // folder is deleted.
    ~RelayToolsTest() override { folder.deleteRecursively(); }
};

TEST_F (RelayToolsTest, CurlReadsTheWholeVideoAndARange)
{
    // Pairs extra curl options with the inclusive range expected in the file; "2999990-" gives the
    // last ten bytes.
    const std::vector<std::pair<juce::StringArray, std::pair<juce::int64, juce::int64>>> cases {
        { {}, { 0, videoSize - 1 } },
        { { "--range", "2999990-" }, { 2999990, videoSize - 1 } },
    };

    for (const auto& [options, range] : cases)
    {
        // The copy of the round before still exists, so each round gets a new name.
        const auto copy = folder.getNonexistentChildFile ("curl", ".mp4");
        // With --fail an HTTP error status becomes a non-zero exit code, instead of an error page
        // saved as a successful download.
        juce::StringArray command { "curl", "--silent", "--show-error", "--fail", "--noproxy", "*" };
        command.addArray (options);
        command.addArray ({ "--output", copy.getFullPathName(), relay->getUrl().toString (false) });

        juce::ChildProcess curl;
        ASSERT_TRUE (curl.start (command)) << "curl is missing (scripts/install-deps.sh installs it)";
        // Reading the output to its end waits for curl to finish, so the exit code is asked for
        // only afterwards.
        const auto output = curl.readAllProcessOutput();
        EXPECT_EQ (curl.getExitCode(), 0u) << output;

        const auto& [first, last] = range;
        const auto expected = video->slice (first, last);
        EXPECT_TRUE (fileHoldsExactly (copy, std::vector<std::uint8_t> (expected.begin(), expected.end())))
            << command.joinIntoString (" ");
    }
}

TEST_F (RelayToolsTest, GStreamerReadsTheWholeVideo)
{
    const auto copy = folder.getChildFile ("gstreamer.mp4");
    EXPECT_EQ (copyWithGStreamer (relay->getUrl(), copy), "");
    EXPECT_TRUE (fileHoldsExactly (copy, video->bytes()));
}

} // namespace krd::test
