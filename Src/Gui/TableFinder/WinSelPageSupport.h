// Pieces shared by the pages of the table finder's configuration dialog:
// their message boxes, the ending of their dialogs, the small picture
// buttons, and the tab label shown while a page builds itself on its first
// visit. Private to Src/Gui/TableFinder.
#pragma once

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Controls/CtrlStatRules.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Controls/IconButton.h"
#include "Gui/Shell/BitmapManager.h"
#include "TableFinder/SelectionScoring.h"

#include <wx/bmpbuttn.h>
#include <wx/dialog.h>

#include <vector>

namespace winsel {

// Modal results of the configuration dialogs (the OK and Cancel flags of
// message boxes).
enum
{
    RESULT_OK = 4,
    RESULT_CANCEL = 16
};

// A box over the parent with the program's labels and no opt-out.
inline int box(wxWindow* parent, const wxString& message, const wxString& caption, int style)
{
    return wxMessageBoxVL3(message, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

// Ends a dialog with the code; without a modal loop (tests) the code is kept
// as the return code.
inline void endWith(wxDialog* dialog, int code)
{
    dialog->SetReturnCode(code);
    if (dialog->IsModal())
        dialog->EndModal(code);
    else
        dialog->Hide();
}

// A picture button of the icon folder, held at its picture's size.
inline wxBitmapButton* iconButton(wxWindow* parent, int id, const wxString& file, const wxString& disabledFile)
{
    const wxString folder = Options::getDirectory() + "/Data/Images/Icons/";
    const wxBitmap bitmap = BitmapManager::inst()->getBitmap(folder + file, 0.0);
    auto* button = new wxBitmapButton(parent, id, bitmap, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    if (!disabledFile.empty()) {
        const wxBitmap off = BitmapManager::inst()->getBitmap(folder + disabledFile, 0.0);
        if (off.IsOk())
            button->SetBitmapDisabled(off);
    }
    sizeIconButton(button, bitmap);
    return button;
}

// The rules an editor holds, in its order.
inline std::vector<selection::condition> editorConditions(CtrlStatRules* editor)
{
    std::vector<selection::condition> out;
    for (int i = 0; i < editor->getRuleCount(); ++i) {
        selection::condition c;
        c.stat = editor->getRuleStatistic(i);
        c.op = editor->getRuleOperator(i);
        c.value = editor->getRuleValue(i);
        c.second = editor->getRuleValueMax(i);
        out.push_back(c);
    }
    return out;
}

inline void addCondition(CtrlStatRules* editor, const selection::condition& c)
{
    editor->addRule(c.stat, static_cast<CtrlStatRules::e_operator>(c.op), c.value, c.second);
}

// While a page builds its controls: when the notebook shows another page
// than the first, its tab reads "<title> (initializing...)" and the page is
// hidden; done() restores the title and lays the page out again.
class PageBuilding
{
public:
    explicit PageBuilding(wxWindow* page) : m_page(page)
    {
        m_book = dynamic_cast<wxFlatNotebook*>(page->GetParent());
        if (!m_book)
            return;
        const int selected = m_book->GetSelection();
        if (selected <= 0)
            return;
        m_tab = selected;
        m_title = m_book->GetPageText(selected);
        m_book->SetPageText(selected, m_title + " (initializing...)");
        m_book->Refresh();
        m_book->Update();
        m_page->Hide();
    }
    void done()
    {
        if (!m_book || m_tab < 0)
            return;
        m_book->SetPageText(m_tab, m_title);
        m_page->Show();
        m_book->Refresh();
        m_book->Update();
        m_page->Layout();
        m_page->Refresh();
        wxSizeEvent event(m_book->GetClientSize(), m_book->GetId());
        event.SetEventObject(m_book);
        m_book->GetEventHandler()->ProcessEvent(event);
        m_tab = -1;
    }

private:
    wxWindow* m_page;
    wxFlatNotebook* m_book = nullptr;
    int m_tab = -1;
    wxString m_title;
};

} // namespace winsel
