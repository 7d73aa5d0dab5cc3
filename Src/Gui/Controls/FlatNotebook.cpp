#include "Gui/Controls/FlatNotebook.h"

#include <wx/imaglist.h>
#include <wx/weakref.h>

// Stands in front of the notebook's tab layout (the layout manager that
// wxAuiNotebook pushes on the notebook's handlers) and lets a size event
// through only when the notebook's client size differs from the one the last
// layout was made for. The layout manager lays the tabs out again on every
// size event and paints both the tab strips and every invalid part of the
// window there and then; wx sends such events with an unchanged size down the
// whole window chain when a control's best size needs checking again (under
// GTK 3 this happens the first time a page comes to the front if its
// controls' fonts were set before the frame was shown), which held the GUI
// thread for tens of milliseconds and painted the new page's grids several
// times over.
class wxFlatNotebook::SizeGuard : public wxEvtHandler
{
public:
    explicit SizeGuard(wxFlatNotebook* book) : m_book(book) { Bind(wxEVT_SIZE, &SizeGuard::onSize, this); }

private:
    void onSize(wxSizeEvent& event)
    {
        const wxSize client = m_book->GetClientSize();
        if (client != m_laidOut) {
            m_laidOut = client;
            event.Skip();
            return;
        }
        // The tabs and pages stand where the last layout put them. A page
        // that wx marked for a size event of its own (the event that reached
        // the notebook was one of that chain) still gets it, so its own
        // sizers take the new best sizes of its controls.
#ifdef __WXGTK3__
        for (size_t i = 0; i < m_book->GetPageCount(); ++i)
            m_book->GetPage(i)->GTKSendSizeEventIfNeeded();
#endif
    }

    wxFlatNotebook* m_book;
    // The client size of the last layout; none before the first.
    wxSize m_laidOut = wxDefaultSize;
};

wxFlatNotebook::wxFlatNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxAuiNotebook(parent, id, pos, size, auiStyle(style)), m_sizeGuard(std::make_unique<SizeGuard>(this))
{
    SetName(name);
    PushEventHandler(m_sizeGuard.get());
    Bind(wxEVT_CHILD_FOCUS, &wxFlatNotebook::onChildFocus, this);
}

// wxAuiNotebook brings the page of a control that takes the focus to the
// front. Only the program focuses a control on a page behind (a tab that
// gives its first report the focus as it is built, a report done loading):
// that must not change the page the user is looking at, so the event stops
// here and neither the base nor a notebook around this one turns its page.
void wxFlatNotebook::onChildFocus(wxChildFocusEvent& event)
{
    wxWindow* page = event.GetWindow();
    while (page && page->GetParent() != this)
        page = page->GetParent();
    const int index = page ? GetPageIndex(page) : wxNOT_FOUND;
    if (index != wxNOT_FOUND && index != GetSelection())
        return;
    event.Skip();
}

wxFlatNotebook::~wxFlatNotebook()
{
    RemoveEventHandler(m_sizeGuard.get());
}

int wxFlatNotebook::SetSelection(size_t page)
{
    return changePage([&] { return wxAuiNotebook::SetSelection(page); });
}

int wxFlatNotebook::ChangeSelection(size_t page)
{
    return changePage([&] { return wxAuiNotebook::ChangeSelection(page); });
}

int wxFlatNotebook::changePage(const std::function<int()>& change)
{
    // A frozen tab strip makes wxAuiNotebook skip the layout of its tab frame
    // (the strip's place and the pages' rectangles, which a change of page
    // leaves as they are) and with it the synchronous paint that ends it.
    // The page events' handlers may close pages, and with them a strip.
    std::vector<wxWeakRef<wxWindow>> strips;
    for (wxWindow* child : GetChildren())
        if (dynamic_cast<wxAuiTabCtrl*>(child)) {
            child->Freeze();
            strips.emplace_back(child);
        }
    const size_t pages = GetPageCount();
    const int previous = change();
    for (wxWindow* strip : strips)
        if (strip)
            strip->Thaw();
    // A page that the handlers added found the layout skipped.
    if (GetPageCount() != pages)
        DoSizing();
    return previous;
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
