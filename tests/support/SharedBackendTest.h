#pragma once

#include "tests/support/TestBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace krd::test
{

/** A fixture whose suite shares one HTTPS test backend, started before the suite's first test
    and stopped after its last: starting one takes a few hundred milliseconds. Every test begins
    with that backend running and trusted, with no recorded requests and no scripted replies.
    A suite that sets up more of its own calls these first.
*/
class SharedBackendTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()    { backend = std::make_unique<TestBackend>(); }
    static void TearDownTestSuite() { backend.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE (backend->isRunning()) << backend->startFailure();
        backend->trust();
        backend->clear();
    }

    inline static std::unique_ptr<TestBackend> backend;
};

} // namespace krd::test
