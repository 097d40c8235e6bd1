#pragma once

#include <string>

// What differs between platforms in the test programs themselves.
namespace krd::test
{

// Readies the process before the first test: a write to a closed socket must fail, not end it.
void prepareTestProcess();

void setEnvironmentVariable (const std::string& name, const std::string& value);
void unsetEnvironmentVariable (const std::string& name);

} // namespace krd::test
