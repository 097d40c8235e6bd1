#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace krd::test
{

/** While it lives, the user's application-data folder (and the downloads folder below it) lies
    in `home`, as for a user whose home folder that is; the earlier one comes back when it goes.
    On Linux HOME points there; on Windows the user's AppData shell folder does, which is a
    setting of the whole Wine prefix: a program that moves it runs in a prefix of its own.
*/
class ScopedUserHome
{
public:
    explicit ScopedUserHome (const juce::File& home);
    ~ScopedUserHome();

private:
    struct Earlier;
    std::unique_ptr<Earlier> earlier;

    JUCE_DECLARE_NON_COPYABLE (ScopedUserHome)
};

} // namespace krd::test
