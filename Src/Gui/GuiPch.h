// Precompiled header of the window library.
#pragma once

#include <wx/wx.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
