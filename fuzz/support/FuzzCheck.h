#pragma once

namespace krd::fuzz
{

// Stops the run like a crash when a property of the code under test does not hold, so that
// libFuzzer keeps the input that broke it.
void require (bool holds, const char* property);

} // namespace krd::fuzz
