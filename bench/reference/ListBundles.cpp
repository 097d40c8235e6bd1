// The reference of the library-build benchmark: one process that lists the "*.vst3" entries of the
// folders named by its arguments, sorts them, and prints how many it found and how many
// milliseconds the listing took, not counting its own start.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main (int argc, char* argv[])
{
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> bundles;

    for (int i = 1; i < argc; ++i)
        for (const auto& entry : std::filesystem::directory_iterator (argv[i]))
            if (entry.path().extension() == ".vst3")
                bundles.push_back (entry.path().string());

    std::sort (bundles.begin(), bundles.end());
    const auto milliseconds = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    std::printf ("%zu %.4f\n", bundles.size(), milliseconds);
    return 0;
}
