/*
 * Gives the tests of saveStreamToFile a shared way to run it and to check that a failure left
 * nothing behind.
 */
#pragma once

#include "services/download/StreamToFile.h"
#include "tests/services/download/ScriptedInputStream.h"
#include "tests/services/download/TargetFolder.h"

#include <gtest/gtest.h>

namespace krd::test
{

// Saves scripted bodies into a target folder that already holds an earlier package, keeping
// every progress report.
class SaveStreamToFileTest : public ::testing::Test
{
protected:
    // The abort predicate is optional, and an empty one is passed on as it is. The result lands in
    // the fixture's target, and reports grows with each call.
    juce::Result save (juce::InputStream& stream, juce::int64 expectedSize,
                       std::function<bool()> shouldAbort = {})
    {
        return saveStreamToFile (stream, expectedSize, folder.target(),
                                 [this] (double value) { reports.push_back (value); },
                                 std::move (shouldAbort));
    }

    void expectFailedCleanly (const juce::Result& result, const juce::String& text)
    {
        EXPECT_EQ (result.getErrorMessage(), text);
        EXPECT_TRUE (folder.targetUntouched());
        EXPECT_TRUE (folder.partFiles().isEmpty());
    }

    TargetFolder folder;
    std::vector<double> reports;
};

} // namespace krd::test
