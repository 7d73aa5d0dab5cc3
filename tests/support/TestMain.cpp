// main() of the core test programs: wxBase initialised, a temporary HOME.
#include "CoreServices.h"
#include "TestSupport.h"

#include "Foundation/ThreadPool.h"

#include <wx/init.h>

namespace vltest {
void initTestProcess(int argc, char** argv);
void finishTestProcess();
}

int main(int argc, char** argv)
{
    registerCoreServices();
    vltest::initTestProcess(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int rc;
    {
        wxInitializer wx;
        if (!wx.IsOk()) {
            fprintf(stderr, "wxWidgets could not be initialised\n");
            vltest::finishTestProcess();
            return 1;
        }
        rc = RUN_ALL_TESTS();
        // As the program does at exit: pool threads a test left waiting for
        // work would otherwise be waited for forever by wxWidgets' cleanup.
        ThreadPool::inst()->shutdown();
    }
    vltest::finishTestProcess();
    return rc;
}
