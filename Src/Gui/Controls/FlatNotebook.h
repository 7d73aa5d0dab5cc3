// The notebook of the program's tabbed windows: a wxAuiNotebook that takes
// the style switches and the calls the windows make of it.
#pragma once

#include <wx/aui/auibook.h>
#include <wx/bitmap.h>

#include <functional>
#include <memory>
#include <vector>

// Style switches, as numbers the windows store and pass on.
enum
{
    wxFNB_NO_X_BUTTON = 8,
    wxFNB_NO_NAV_BUTTONS = 16,
    wxFNB_NODRAG = 128,
    wxFNB_VC8 = 256,
};

// The event of a page about to be selected (keyboard shortcuts select pages
// through it).
#define wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING wxEVT_AUINOTEBOOK_PAGE_CHANGING

// The pictures a notebook's pages may show, by index.
using wxFlatNotebookImageList = std::vector<wxBitmap>;

class wxFlatNotebook : public wxAuiNotebook
{
public:
    wxFlatNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                   const wxString& name);
    ~wxFlatNotebook() override;

    // Bring a page to the front as wxAuiNotebook does, but leave the painting
    // to the next paint of the window: the notebook's own code lays its tab
    // strips out again and paints every invalid part of the window at once
    // (the page that is going away included), though a change of page moves
    // nothing and repaints the tab strips later anyway.
    int SetSelection(size_t page) override;
    int ChangeSelection(size_t page) override;

    // The pictures of the pages; SetPageImage picks one by index (-1: none).
    using wxAuiNotebook::SetImageList;
    void SetImageList(const wxFlatNotebookImageList& images);

    // The notebook keeps no process-wide state to release.
    static void CleanUp() {}

    // The wxAuiNotebook style for the switches.
    static long auiStyle(long style);

private:
    class SizeGuard;
    // Keeps the page in front when a control on a page behind takes the focus.
    void onChildFocus(wxChildFocusEvent& event);
    // Runs a change of page with the tab strips frozen.
    int changePage(const std::function<int()>& change);
    std::unique_ptr<SizeGuard> m_sizeGuard;
};
