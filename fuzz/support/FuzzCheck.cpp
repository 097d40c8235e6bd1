/*
 * Turns a failed property into a message on stderr followed by an abort.
 */
#include "fuzz/support/FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

namespace krd::fuzz
{

void require (bool holds, const char* property)
{
    if (holds)
        return;

    std::fprintf (stderr, "Broken property: %s\n", property);
    std::abort();
}

} // namespace krd::fuzz
