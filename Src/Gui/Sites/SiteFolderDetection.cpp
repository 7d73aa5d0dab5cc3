/*
 * Decides which folder list a page shows after detection, comparing paths without regard to case
 * and asking the user only when there is a real choice. The inputs are left alone and a new array
 * is returned.
 */
#include "Gui/Sites/SiteFolderDetection.h"

#include "Foundation/MessageBox.h"

namespace sitefolders {

bool listedIgnoringCase(const Array<wxString>& folders, const wxString& folder)
{
    for (int i = 0; i < folders.getSize(); ++i)
        if (folders.access(i).IsSameAs(folder, false))
            return true;
    return false;
}

Array<wxString> mergeDetected(const Array<wxString>& current, const Array<wxString>& detected, bool ask,
                              wxWindow* parent)
{
    // An empty detected list also leaves this true, so the current folders are kept.
    bool allKnown = true;
    for (int i = 0; i < detected.getSize() && allKnown; ++i)
        allKnown = listedIgnoringCase(current, detected.access(i));
    if (allKnown)
        return current.copy();
    if (!ask || current.getSize() == 0)
        return detected.copy();

    const int answer = wxMessageBoxVL3("Would you like to replace the existing settings?\n\nSelecting no will append "
                                       "the new settings to the existing.",
                                       "Replace Settings?", wxYES_NO | wxICON_QUESTION, parent, false, wxNO, 0, "&OK",
                                       "&Cancel", "&Yes", "&No");
    if (answer == wxYES)
        return detected.copy();
    Array<wxString> merged = current.copy();
    // With X and Y listed and y and Z detected, No gives X, Y, Z.
    for (int i = 0; i < detected.getSize(); ++i)
        if (!listedIgnoringCase(current, detected.access(i)))
            merged.append(detected.access(i));
    return merged;
}

} // namespace sitefolders
