// A stand-in Windows program for the launcher's tests: "ExitWith N" exits with code N at once,
// "ExitWith N MS" after MS milliseconds.
#include <chrono>
#include <cstdlib>
#include <thread>

int main (int argc, char** argv)
{
    if (argc > 2)
        std::this_thread::sleep_for (std::chrono::milliseconds (std::atol (argv[2])));

    return argc > 1 ? std::atoi (argv[1]) : 0;
}
