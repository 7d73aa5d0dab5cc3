#include "Foundation/BuildPaths.h"

const char* vlBuildDataDir()
{
    return VL_BUILD_DATA_DIR;
}
