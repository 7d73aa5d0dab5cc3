#pragma once

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <wx/defs.h>
#include <wx/string.h>
#include <wx/arrstr.h>
#include <wx/thread.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/file.h>

#include "Foundation/BuildPaths.h"

#include <string>
#include <vector>
