/*
 * Returns two folder paths from macros that must be defined when compiling this source.
 */
#include "Foundation/BuildPaths.h"

const char* vlBuildDataDir()
{
    return VL_BUILD_DATA_DIR;
}

const char* vlBuildTreeDataDir()
{
    return VL_BUILD_TREE_DATA_DIR;
}
