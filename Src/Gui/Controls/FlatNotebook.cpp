#include "Gui/Controls/FlatNotebook.h"

#include <wx/imaglist.h>

wxFlatNotebook::wxFlatNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxAuiNotebook(parent, id, pos, size, auiStyle(style))
{
    SetName(name);
}

long wxFlatNotebook::auiStyle(long style)
{
    long aui = wxAUI_NB_TOP;
    if (!(style & wxFNB_NODRAG))
        aui |= wxAUI_NB_TAB_MOVE;
    if (!(style & wxFNB_NO_NAV_BUTTONS))
        aui |= wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON;
    if (!(style & wxFNB_NO_X_BUTTON))
        aui |= wxAUI_NB_CLOSE_ON_ACTIVE_TAB;
    return aui;
}

void wxFlatNotebook::SetImageList(const wxFlatNotebookImageList& images)
{
    wxImageList* list = nullptr;
    for (const wxBitmap& bitmap : images) {
        if (!bitmap.IsOk())
            continue;
        if (!list)
            list = new wxImageList(bitmap.GetWidth(), bitmap.GetHeight());
        list->Add(bitmap);
    }
    if (list)
        AssignImageList(list);
}
