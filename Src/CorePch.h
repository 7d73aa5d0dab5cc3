// Precompiled header of the core library: the wxBase and standard headers
// that nearly every core source includes.
#pragma once

#include <wx/defs.h>
#include <wx/string.h>
#include <wx/arrstr.h>
#include <wx/thread.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/file.h>
#include <wx/log.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
