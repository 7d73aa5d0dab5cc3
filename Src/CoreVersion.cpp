/*
 * Returns the name and version from literals, as new strings.
 */
#include "CoreVersion.h"

namespace vlx {

wxString programName()
{
    return wxS("Vantrel");
}

wxString programVersion()
{
    return wxS("3.15");
}

} // namespace vlx
