#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Tests run with the framework initialised on the main thread, as the application does, so that
// components, images and posted calls work in-process.
int main (int argc, char** argv)
{
    krd::test::prepareTestProcess();
    juce::ScopedJuceInitialiser_GUI framework;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
