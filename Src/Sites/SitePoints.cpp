/*
 * Turns seat point text into wxPoint lists and decides whether a stored list or the built-in one
 * applies. Both choosing functions end in seatPointsFromText, which splits at "|" and leaves the
 * coordinates to seatPointsOfEntries.
 */
#include "Sites/SitePoints.h"

#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/TextUtil.h"
#include "Sites/SiteInterface.h"

Array<wxPoint> seatPointsFromText(const wxString& text)
{
    return seatPointsOfEntries(wxTokenize(text, "|", false), true);
}

Array<wxPoint> seatPointsOfEntries(const Array<wxString>& entries, bool emptyCoordinatesCount)
{
    Array<wxPoint> points;
    for (int i = 0; i < entries.getSize(); ++i) {
        const Array<wxString> xy = wxTokenize(entries.access(i), ",", emptyCoordinatesCount);
        wxPoint point(0, 0);
        if (xy.getSize() == 2)
            point = wxPoint(wxGetAsInt(xy.access(0), 10, 0), wxGetAsInt(xy.access(1), 10, 0));
        // Appended even when the entry could not be read, so that later points keep their index:
        // "10,20|x|30,40" gives (10, 20), (0, 0), (30, 40).
        points.append(point);
    }
    return points;
}

Array<wxPoint> seatPointsStoredOrBuiltIn(const wxString& stored, const wxString& builtIn, int size)
{
    const int entries = wxTokenize(stored, "|", false).getSize();
    // Without the test for more than 0, an empty stored list would match a size of 0 and hide the
    // built-in list.
    if (entries > 0 && entries == size)
        return seatPointsFromText(stored);
    if (!builtIn.empty())
        return seatPointsFromText(builtIn);
    return seatPointsFromText(stored);
}

Array<wxPoint> seatPointsCheckedOrBuiltIn(const wxString& group, const wxString& key, const wxString& builtIn,
                                          const wxString& logSource)
{
    const wxString stored = Options::getString(group, key, "");
    const Array<wxString> entries = wxTokenize(stored, "|", false);
    if (entries.getSize() == 0)
        return seatPointsFromText(builtIn);
    if (SiteInterface::validPoints(entries, builtIn))
        return seatPointsFromText(stored);
    logMessage(logSource, "Invalid seat coordinates. Resetting to default");
    // Once cleared, the next call finds no entries and returns the built-in list without logging
    // again.
    Options::setString(group, key, "");
    return seatPointsFromText(builtIn);
}
