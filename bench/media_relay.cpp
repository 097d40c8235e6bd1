// Media relay benchmark: a 64 MiB video read whole through the loopback relay, whose fetch
// callback takes 1 MiB ranges from the HTTPS test backend, next to the same 64 ranges fetched
// directly from that backend one after another. Paired alternating rounds; prints the medians of
// the time to the first byte and of the throughput, and both ratios.
// Targets: first byte at most 1.2 x direct, throughput at least 0.9 x direct.

#include "platform/HttpStream.h"
#include "plus/relay/MediaRelay.h"
#include "tests/support/TestBackend.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
    constexpr juce::int64 rangeBytes = 1048576;
    constexpr int rangeCount = 64;
    constexpr juce::int64 videoBytes = rangeBytes * rangeCount;
    constexpr int rounds = 7;

    double now() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

    struct Timing
    {
        double firstByte = -1.0;   // seconds from the start until the first byte arrived
        double firstRange = -1.0;  // seconds until the first whole range was in hand
        double total = -1.0;       // seconds until the last byte arrived; negative on failure
    };

    /** The backend serves range i of the video as the file at "/media/range-i". */
    class RangeServer
    {
    public:
        RangeServer (krd::test::TestBackend& testBackend, const juce::File& folder)
            : backend (testBackend), video ((size_t) videoBytes)
        {
            juce::Random random (64);

            for (auto& byte : video)
                byte = (std::uint8_t) random.nextInt (256);

            for (int i = 0; i < rangeCount; ++i)
            {
                const auto file = folder.getChildFile ("range-" + juce::String (i));
                file.replaceWithData (video.data() + i * rangeBytes, (size_t) rangeBytes);
                backend.scriptAtRoot (pathOf (i), krd::test::TestReply().withFile (file).withContentType ("video/mp4"));
            }
        }

        /** Fetches bytes first..last, which must be one whole range, straight into `destination`;
            `firstBlock` is called when the first bytes have arrived.
        */
        template <typename FirstBlock>
        bool fetch (juce::int64 first, juce::int64 last, std::uint8_t* destination, FirstBlock&& firstBlock) const
        {
            if (first % rangeBytes != 0 || last - first + 1 != rangeBytes)
                return false;

            krd::HttpRequest request;
            request.url = backend.url (pathOf ((int) (first / rangeBytes)));
            request.extraHeaders = "Accept: video/mp4\r\nCache-Control: no-store\r\nAccept-Encoding: identity\r\n";
            request.connectionTimeoutMs = 10000;
            auto stream = krd::createHttpStream (request);

            if (! stream->connect() || stream->getStatusCode() != 200)
                return false;

            for (juce::int64 received = 0; received < rangeBytes;)
            {
                const auto count = stream->read (destination + received, (int) (rangeBytes - received));

                if (count <= 0)
                    return false;

                if (received == 0)
                    firstBlock();

                received += count;
            }

            return true;
        }

        krd::plus::MediaChunk fetchChunk (juce::int64 first, juce::int64 last) const
        {
            krd::plus::MediaChunk chunk;
            chunk.data.resize ((size_t) (last - first + 1));

            if (! fetch (first, last, chunk.data.data(), [] {}))
            {
                chunk.data.clear();
                chunk.error = "range fetch failed";
            }

            return chunk;
        }

        const std::vector<std::uint8_t>& bytes() const { return video; }

    private:
        static juce::String pathOf (int index) { return "/media/range-" + juce::String (index); }

        krd::test::TestBackend& backend;
        std::vector<std::uint8_t> video;
    };

    Timing readDirectly (const RangeServer& server, std::vector<std::uint8_t>& received)
    {
        Timing timing;
        received.assign ((size_t) videoBytes, 0);
        const auto start = now();

        for (int i = 0; i < rangeCount; ++i)
        {
            const auto first = i * rangeBytes;
            const auto ok = server.fetch (first, first + rangeBytes - 1, received.data() + first, [&]
            {
                if (timing.firstByte < 0.0)
                    timing.firstByte = now() - start;
            });

            if (! ok)
                return {};

            if (i == 0)
                timing.firstRange = now() - start;
        }

        timing.total = now() - start;
        return timing;
    }

    // The media engine's part, played by the curl tool: one GET for the whole video, with the
    // system's own socket buffers, into `copy` (the null device while timing: an engine keeps
    // the bytes in memory). Its timers leave out the start of the process.
    Timing readThroughRelay (const RangeServer& server, const juce::File& copy)
    {
        krd::plus::MediaRelay relay (videoBytes, [&server] (juce::int64 first, juce::int64 last) { return server.fetchChunk (first, last); });

        if (relay.start().failed())
            return {};

        juce::ChildProcess curl;
        const juce::StringArray command { "curl", "--silent", "--fail", "--noproxy", "*", "--output", copy.getFullPathName(),
                                          "--write-out", "%{time_starttransfer} %{time_total}", relay.getUrl().toString (false) };

        if (! curl.start (command, juce::ChildProcess::wantStdOut))
            return {};

        const auto times = juce::StringArray::fromTokens (curl.readAllProcessOutput(), " ", "");

        if (! curl.waitForProcessToFinish (60000) || curl.getExitCode() != 0 || times.size() != 2)
            return {};

        Timing timing;
        timing.firstByte = times[0].getDoubleValue();
        timing.total = times[1].getDoubleValue();
        return timing;
    }

    bool loadInto (const juce::File& file, std::vector<std::uint8_t>& bytes)
    {
        juce::MemoryBlock content;

        if (! file.loadFileAsData (content))
            return false;

        bytes.assign (static_cast<const std::uint8_t*> (content.getData()), static_cast<const std::uint8_t*> (content.getData()) + content.getSize());
        return true;
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }
}

int main()
{
    krd::test::TestBackend backend;

    if (! backend.isRunning())
    {
        std::fprintf (stderr, "The test backend did not start.\n");
        return 1;
    }

    const auto folder = krd::test::makeUniqueTemporaryFolder ("krd-bench-relay");
    const RangeServer server (backend, folder);
    const auto copy = folder.getChildFile ("copy.mp4");
    std::vector<std::uint8_t> received;

    // Once untimed with the bytes kept, to know that both roads give the video byte for byte.
    const auto directOk = readDirectly (server, received).total >= 0.0 && received == server.bytes();
    const auto relayOk = readThroughRelay (server, copy).total >= 0.0 && loadInto (copy, received) && received == server.bytes();

    if (! directOk || ! relayOk)
    {
        std::fprintf (stderr, "Reading %s failed or gave other bytes.\n", directOk ? "through the relay" : "directly");
        folder.deleteRecursively();
        return 1;
    }

    std::vector<double> directFirst, directFirstRange, directRate, relayFirst, relayRate;
    const auto mebibytes = (double) videoBytes / (1024.0 * 1024.0);
    const juce::File nowhere ("/dev/null");

    for (int round = 0; round < rounds; ++round)
    {
        // Alternate which one goes first, so that neither always meets a warm or a cold backend.
        for (int turn = 0; turn < 2; ++turn)
        {
            const auto throughRelay = (round + turn) % 2 == 1;
            const auto timing = throughRelay ? readThroughRelay (server, nowhere) : readDirectly (server, received);

            if (timing.total <= 0.0)
            {
                std::fprintf (stderr, "Reading %s failed.\n", throughRelay ? "through the relay" : "directly");
                folder.deleteRecursively();
                return 1;
            }

            (throughRelay ? relayFirst : directFirst).push_back (timing.firstByte);

            if (! throughRelay)
                directFirstRange.push_back (timing.firstRange);
            (throughRelay ? relayRate : directRate).push_back (mebibytes / timing.total);
        }
    }

    folder.deleteRecursively();

    const auto firstRatio = median (relayFirst) / median (directFirst);
    const auto firstRangeRatio = median (relayFirst) / median (directFirstRange);
    const auto rateRatio = median (relayRate) / median (directRate);

    std::printf ("Media relay: a 64 MiB video in 64 ranges of 1 MiB from the HTTPS test backend, %d paired rounds (medians)\n", rounds);
    std::printf ("  direct:        first byte %7.1f ms, first range in hand %7.1f ms, %7.1f MiB/s\n",
                 median (directFirst) * 1000.0, median (directFirstRange) * 1000.0, median (directRate));
    std::printf ("  through relay: first byte %7.1f ms (curl tool),                   %7.1f MiB/s\n",
                 median (relayFirst) * 1000.0, median (relayRate));
    std::printf ("  ratio relay / direct: first byte %.2f (target at most 1.2; %.2f against the first range in hand),"
                 " throughput %.2f (target at least 0.9)\n", firstRatio, firstRangeRatio, rateRatio);
    std::fflush (stdout);
    return 0;
}
