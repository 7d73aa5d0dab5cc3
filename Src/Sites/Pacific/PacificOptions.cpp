/*
 * Holds the built-in seat centre points for each table size and has checkedCenterPoints settle
 * which list is used.
 */
#include "Sites/Pacific/PacificOptions.h"


namespace {

const SiteOptionsGroup kSite(PacificOptions::kGroup);

} // namespace

Array<wxPoint> PacificOptions::centerPoints(int size, bool)
{
    // A point's place in its list is its seat number, and "0,0" marks a seat the layout lacks: the
    // two-player table uses seats 4 and 9.
    const wxString builtIn = builtInSeatPoints(
        size, {
                  {2, "0,0|0,0|0,0|395,70|0,0|0,0|0,0|0,0|395,415"},
                  {5, "0,0|583,86|0,0|737,306|0,0|400,415|0,0|74,305|0,0|223,87"},
                  {6, "527,72|720,205|0,0|514,405|0,0|290,405|83,205|0,0|280,72"},
                  {8, "515,95|718,191|714,300|0,0|510,417|272,417|86,300|85,191|0,0|275,93"},
                  {9, "513,80|719,190|719,300|580,420|404,420|220,420|88,300|0,0|88,190|294,80"},
                  {10, "400,95|575,95|725,190|725,300|575,420|400,420|220,420|88,300|88,190|220,95"},
              });
    return kSite.checkedCenterPoints(size, builtIn, "Pacific");
}

void PacificOptions::getExecutables(Array<wxString>&, Array<wxString>&) {}
