#pragma once

#include <wx/string.h>

// The program's name and version as it reports them (logs, HTTP requests,
// the About box).
namespace vlx {
wxString programName();
wxString programVersion();
}
