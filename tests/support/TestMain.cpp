// main() of the core test programs: wxBase initialised, a temporary HOME.
#include "TestSupport.h"

#include <wx/init.h>

namespace vltest {
void initTestProcess();
void finishTestProcess();
}

int main(int argc, char** argv)
{
    vltest::initTestProcess();
    ::testing::InitGoogleTest(&argc, argv);
    int rc;
    {
        wxInitializer wx;
        if (!wx.IsOk()) {
            fprintf(stderr, "wxWidgets could not be initialised\n");
            return 1;
        }
        rc = RUN_ALL_TESTS();
    }
    vltest::finishTestProcess();
    return rc;
}
