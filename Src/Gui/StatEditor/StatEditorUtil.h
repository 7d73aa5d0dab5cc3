// Small pieces shared by the statistic editor's windows.
#pragma once

#include "Foundation/MessageBox.h"
#include "Gui/Controls/ReportCtrl.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <functional>

namespace stateditor {

// A message box of the editor: the usual labels, never an opt-out.
inline int box(wxWindow* parent, const wxString& message, const wxString& caption, int style)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

inline void errorBox(wxWindow* parent, const wxString& caption, const wxString& message)
{
    box(parent, message, caption, wxOK | wxICON_ERROR);
}

// The question before unsaved input is left ("Save Changes?", Yes, No,
// Cancel). Yes runs save; a failed save shows its error text (when it gave
// one) under "Unable to Save". The answer: wxYES after a save that worked,
// wxNO, or wxCANCEL for Cancel or a failed save.
inline int askToSave(wxWindow* parent, const wxString& question, const std::function<bool(wxString&)>& save)
{
    const int answer = box(parent, question, "Save Changes?", wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxNO)
        return wxNO;
    if (answer != wxYES)
        return wxCANCEL;
    wxString error;
    if (save(error))
        return wxYES;
    if (!error.empty())
        errorBox(parent, "Unable to Save", error);
    return wxCANCEL;
}

// A list of the editor: rows highlighted, no grid lines.
inline ReportCtrl* newList(wxWindow* parent, const wxString& name, int id)
{
    ReportCtrl* list = new ReportCtrl(parent, name, id);
    list->allowRowHighlight(true);
    list->drawGridLines(false);
    return list;
}

// A text column: text sort, cells left, header centred.
inline void addTextColumn(ReportCtrl* list, const wxString& title, int width)
{
    list->addColumn(title, wxEmptyString, width, SORT_TYPE_TEXT, ALIGN_LEFT, ALIGN_CENTER);
}

// A titled box around one window that grows with the page.
inline wxStaticBoxSizer* boxAround(wxWindow* parent, const wxString& title, wxWindow* inside, int orient = wxVERTICAL)
{
    wxStaticBoxSizer* sizer = new wxStaticBoxSizer(orient, parent, title);
    if (inside)
        sizer->Add(inside, 1, wxEXPAND | wxALL, 5);
    return sizer;
}

// A text drawn grey (the editor's locked fields) or in the default colour.
// A multi-line box keeps the colour it had in the text's own style (text
// set while the box was grey stays grey): the text and what is written
// later get the colour too.
inline void setGrey(wxWindow* window, bool grey)
{
    const wxColour colour = grey ? wxColour(192, 192, 192) : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    window->SetForegroundColour(colour);
    if (auto* text = dynamic_cast<wxTextCtrl*>(window); text && text->IsMultiLine()) {
        text->SetDefaultStyle(wxTextAttr(colour));
        text->SetStyle(0, text->GetLastPosition(), wxTextAttr(colour));
    }
    window->Refresh();
}

// The position of the first entry equal to text; -1 when there is none.
inline int indexOf(const Array<wxString>& list, const wxString& text)
{
    for (int i = 0; i < list.getSize(); ++i)
        if (list.access(i) == text)
            return i;
    return -1;
}

// The item to show after the active row's item is removed: the next row's,
// the one before when it is the last, none when it is the only one; without
// an active row the first row's.
inline wxString neighbourName(ReportCtrl* list)
{
    const int row = list->getActiveRow();
    const int count = list->getRowCount();
    if (row < 0)
        return count > 0 ? list->getDataIndex(0, 0) : wxString();
    if (count <= 1)
        return wxString();
    return list->getDataIndex(row + 1 < count ? row + 1 : row - 1, 0);
}

} // namespace stateditor
