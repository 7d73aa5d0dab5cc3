// Where the build found the program's shipped data (the source tree's Data
// folder). The path is compiled into one source file only, so that every
// other compile is the same in every checkout and the compiler cache serves
// them all.
#pragma once

const char* vlBuildDataDir();
// The build tree's Data folder: links to the source tree's data and the
// definition files compiled from Data/Definitions.
const char* vlBuildTreeDataDir();

#define VL_DATA_DIR (::vlBuildDataDir())
