#include "tests/services/download/SaveStreamFixture.h"

#include <csignal>
#include <sys/resource.h>

namespace krd::test
{
namespace
{

TEST_F (SaveStreamToFileTest, WriteFailureIsReportedAndCleanedUp)
{
    // A file size limit makes writes fail the way a full disk does.
    auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit previousLimit {};
    getrlimit (RLIMIT_FSIZE, &previousLimit);
    rlimit limit { 100000, previousLimit.rlim_max };
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limit), 0);

    auto stream = ScriptedInputStream::ofSize (400000);
    auto result = save (stream, 400000);

    setrlimit (RLIMIT_FSIZE, &previousLimit);
    std::signal (SIGXFSZ, previousHandler);

    expectFailedCleanly (result, "No se pudo guardar el instalador. Comprueba el espacio libre y los permisos.");
}

} // namespace
} // namespace krd::test
