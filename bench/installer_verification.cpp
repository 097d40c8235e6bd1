// Installer verification benchmark: verifyInstallerFile on a 750 MiB installer (size check and
// streaming SHA-256) next to a bare loop that hashes the same file with libsodium in blocks of
// the same size, and next to the sha256sum tool. Paired, alternating runs on a warm page cache;
// prints the medians and both ratios. Target: within 1.05 x the bare loop.

#include "services/update/UpdateDownload.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdio>
#include <sodium.h>
#include <vector>

namespace
{
    // This is 750 x 1,048,576, a whole number of the 1 MiB blocks that writeInstaller puts out, so
    // the file ends at exactly this size.
    constexpr juce::int64 installerSize = 786432000;
    constexpr int rounds = 9;
    constexpr int blockSize = 65536;

    // Fills the file with pseudo-random bytes from a fixed seed, so each run of the benchmark
    // hashes the same content.
    bool writeInstaller (const juce::File& file)
    {
        juce::FileOutputStream out (file);
        juce::Random random (42);
        std::vector<char> block (1 << 20);

        // Runs 750 times. A size that is not a multiple of the block would make the last write
        // overshoot, and the file would no longer match the size given in UpdateInfo.
        for (juce::int64 written = 0; written < installerSize; written += (juce::int64) block.size())
        {
            random.fillBitsRandomly (block.data(), block.size());
            if (! out.write (block.data(), block.size()))
                return false;
        }

        // The stream buffers its writes, so a full disk may only show once the buffer is flushed;
        // the status is read after that.
        out.flush();
        return out.getStatus().wasOk();
    }

    // Serves twice: its result is the expected digest in UpdateInfo, and its running time is the
    // baseline of the first ratio.
    juce::String bareLoopDigest (const juce::File& file)
    {
        juce::FileInputStream in (file);
        crypto_hash_sha256_state state;
        crypto_hash_sha256_init (&state);
        std::vector<unsigned char> block (blockSize);

        // read gives the number of bytes it got, so a short block is hashed at its real length;
        // zero or a negative count ends the loop.
        for (int count; (count = in.read (block.data(), blockSize)) > 0;)
            crypto_hash_sha256_update (&state, block.data(), (unsigned long long) count);

        unsigned char digest[crypto_hash_sha256_BYTES];
        crypto_hash_sha256_final (&state, digest);
        // Two hex digits per byte plus the closing null: 65 characters for a 32-byte digest.
        char hex[crypto_hash_sha256_BYTES * 2 + 1];
        sodium_bin2hex (hex, sizeof (hex), digest, sizeof (digest));
        return hex;
    }

    // Gives an empty string when the tool cannot be started, which never equals a digest and so
    // ends up as a disagreement.
    juce::String toolDigest (const juce::File& file)
    {
        juce::ChildProcess process;
        if (! process.start (juce::StringArray { "sha256sum", file.getFullPathName() }))
            return {};
        // The tool prints the digest, then spaces and the file name. Reading until its output
        // closes also makes the timing cover the whole hash.
        return process.readAllProcessOutput().upToFirstOccurrenceOf (" ", false, false);
    }

    template <typename Work>
    double secondsOf (Work&& work)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        work();
        return (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    }

    // Takes a copy, so sorting leaves the caller's run order alone. The list must not be empty;
    // with 9 values the result is the one at index 4.
    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }
}

int main()
{
    if (sodium_init() < 0)
        return 1;

    const auto folder = juce::File::createTempFile ("krd-verify-bench");
    folder.createDirectory();
    const auto installer = folder.getChildFile ("KRDSoftwareCenter-bench.exe");

    if (! writeInstaller (installer))
    {
        std::printf ("could not write the installer\n");
        folder.deleteRecursively();
        return 1;
    }

    // Hashing the file here also reads it once before the first timed run, which helps to have it
    // in the page cache by then.
    const krd::UpdateInfo info { "0.2.6", "https://127.0.0.1/KRDSoftwareCenter-bench.exe", bareLoopDigest (installer),
                                 installer.getFileName(), installerSize };

    std::vector<double> ours, bare, tool;
    bool agreed = true;

    // With &= a single failed check keeps agreed false through all later rounds.
    const auto runOurs = [&] { ours.push_back (secondsOf ([&] { agreed &= krd::verifyInstallerFile (info, installer).wasOk(); })); };
    const auto runBare = [&] { bare.push_back (secondsOf ([&] { agreed &= bareLoopDigest (installer) == info.sha256; })); };

    // The order within a pair alternates, so that neither side always runs first.
    for (int round = 0; round < rounds; ++round)
    {
        if (round % 2 == 0) { runOurs(); runBare(); }
        else                { runBare(); runOurs(); }

        // The tool runs last in each round, outside the alternation of the other two.
        tool.push_back (secondsOf ([&] { agreed &= toolDigest (installer) == info.sha256; }));
    }

    folder.deleteRecursively();

    const auto mib = (double) installerSize / (1024.0 * 1024.0);
    std::printf ("installer verification, 750 MiB, median of %d paired runs\n", rounds);
    std::printf ("  verifyInstallerFile   %6.3f s  %7.1f MiB/s\n", median (ours), mib / median (ours));
    std::printf ("  libsodium bare loop   %6.3f s  %7.1f MiB/s\n", median (bare), mib / median (bare));
    std::printf ("  sha256sum             %6.3f s  %7.1f MiB/s\n", median (tool), mib / median (tool));
    // A ratio of two medians, not a median of per-round ratios: 1.02 s against 1.00 s prints
    // 1.020.
    std::printf ("  ratio to the bare loop  %.3f x (target <= 1.05)\n", median (ours) / median (bare));
    std::printf ("  ratio to sha256sum      %.3f x\n", median (ours) / median (tool));
    std::printf ("  digests agreed: %s\n", agreed ? "yes" : "NO");
    // Only a failed check or a differing digest changes the exit code; a missed speed target is
    // just printed.
    return agreed ? 0 : 1;
}
