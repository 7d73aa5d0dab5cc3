// A list of rows of texts in a grid with Add, Edit and Delete buttons and,
// optionally, Up and Down. The panel edits nothing itself: its owner edits a
// row through sigEdit (usually with a small dialog) and may refuse there.
// The grid is the only store of the rows.
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"

#include <wx/panel.h>

class ReportCtrl;
class wxButton;

class CtrlListItems : public wxPanel
{
public:
    // Style bit 0 adds the Up and Down buttons.
    enum
    {
        STYLE_MOVE = 1
    };
    enum
    {
        ID_ADD = 8199,
        ID_EDIT = 8200,
        ID_DELETE = 8201,
        ID_UP = 8202,
        ID_DOWN = 8203
    };

    CtrlListItems(wxWindow* parent, int id, unsigned int style);

    // One column per name; widths must hold an entry per name (-1: the
    // title's width). Only while the list has no rows.
    void setColumns(Array<wxString> names, Array<int> widths);
    // Stores the texts in the row (-1 appends a row), makes it active and
    // emits sigChange; rows outside the list are ignored.
    void setItem(int row, Array<wxString> texts);
    // The row's texts (the cells' sort texts, which setItem sets to the
    // texts stored); empty for a row outside the list.
    Array<wxString> getItem(int row);
    int getItemCount();
    void clear();
    ReportCtrl* getReport() { return m_grid; }

    void btnAdd(wxCommandEvent& event);
    void btnEdit(wxCommandEvent& event);
    void btnDelete(wxCommandEvent& event);
    void btnUp(wxCommandEvent& event);
    void btnDown(wxCommandEvent& event);

    // After a row's texts were stored: (panel, row).
    Signal_2<CtrlListItems*, int> sigChange;
    // Asks the owner to edit: (panel, row, texts to change in place, accept
    // flag arriving false). The flag after the last listener decides.
    Signal_4<CtrlListItems*, int, Array<wxString>&, bool&> sigEdit;

private:
    // Exchanges the texts of rows a and b and activates b.
    void swapRows(int a, int b);

    ReportCtrl* m_grid = nullptr;
};
