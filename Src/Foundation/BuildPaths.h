// Where the build found the program's shipped data (the source tree's Data
// folder). The path is compiled into one source file only, so that every
// other compile is the same in every checkout and the compiler cache serves
// them all.
#pragma once

const char* vlBuildDataDir();

#define VL_DATA_DIR (::vlBuildDataDir())
