#pragma once

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <wx/wx.h>

#include "Foundation/BuildPaths.h"

#include <string>
#include <vector>
