#include "Notes/AutoRate.h"

#include <mutex>

#include "Foundation/Log.h"

namespace {
const char* const kSource = "AutoRate";
}

bool AutoRateOptions::autoRateAutoImport(SmartPointer<Connection>)
{
    logMessage(kSource, "Automatic rating is not available.");
    return false;
}

bool AutoRateOptions::autoRateManualImport(SmartPointer<Connection>)
{
    logMessage(kSource, "Automatic rating is not available.");
    return false;
}

wxString AutoRateOptions::iconDescription(SmartPointer<Connection>, int)
{
    static std::once_flag logged;
    std::call_once(logged, [] { logMessage(kSource, "Rating icon descriptions are not available."); });
    return wxString();
}

AutoRate* AutoRate::inst()
{
    static AutoRate instance;
    return &instance;
}

bool AutoRate::ratePlayers(SmartPointer<Connection>, Array<wxString>, Array<int>, Array<wxString>*, Array<int>*, bool,
                           bool, wxString& error)
{
    error = "Automatic rating is not available.";
    logMessage(kSource, error);
    return false;
}
