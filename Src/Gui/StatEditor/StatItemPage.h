// The Columns and the Variables page of the statistic editor: one list of
// the active section's items beside a form that edits one item. The two
// pages are twins; the Columns page adds the group-by flag, a Dup button, an
// SQL check against the active database and shows a neighbour after a
// removal. Every change goes to the statistic store in memory only; the
// dialog's Apply writes the files.
#pragma once

#include "Foundation/Signal.h"

#include <wx/string.h>

class ReportCtrl;
class WDSHelperExpr;
class WindowDialogStats;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxListEvent;
class wxPanel;
class wxTextCtrl;

class StatItemPage
{
public:
    // What one page is.
    struct Kind
    {
        // The Columns page.
        bool columns;
        // "column" or "variable", and "Column" or "Variable".
        const char* word;
        const char* Word;
        int listId;
        int newId;
        // -1: no Dup button.
        int dupId;
        int saveId;
        int removeId;
    };
    static const Kind kColumns;
    static const Kind kVariables;

    StatItemPage(WindowDialogStats* dialog, const Kind& kind);

    // Builds the controls on the page and connects the list's veto.
    void build(wxPanel* page, bool (*validate)(void*), SlotContainer& slots);

    // The section became active: empties the form, shows the first item.
    void setActiveSection(const wxString& section);
    // Rebuilds the list and activates the item named select (the name box's
    // item when select is empty), else the first row.
    void refresh(const wxString& select);
    // Empties the form for a new item.
    void reset();
    bool changed();
    bool validate(bool showSuccess);
    // Validates, applies the overwrite, protection and clash rules, stores.
    // Every failure shows its own box: error is never filled.
    bool saved(wxString& error);

    void lstChange(wxListEvent& event);
    void lstChangeAllow(bool& allow);
    void btnNew();
    void btnDup();
    void btnSave();
    void btnRemove();

    ReportCtrl* list() { return m_list; }
    wxTextCtrl* nameBox() { return m_name; }
    WDSHelperExpr* expression() { return m_expr; }
    wxTextCtrl* descriptionBox() { return m_description; }
    wxChoice* summaryList() { return m_summary; }
    wxCheckBox* groupByBox() { return m_groupBy; }
    wxCheckBox* protectedBox() { return m_protected; }
    wxButton* saveButton() { return m_btnSave; }
    wxButton* removeButton() { return m_btnRemove; }

private:
    // One item as the store keeps it (or empty for a name it does not know).
    struct Item
    {
        wxString expression;
        bool groupBy = false;
        wxString summary;
        wxString description;
        bool isProtected = false;
    };
    Item stored(const wxString& name);
    Item form();
    bool isProtected(const wxString& name);
    // Stores the item; false after the box that says why nothing was stored.
    bool store(const wxString& name, const Item& item);
    // The question before leaving unsaved input: true when the caller may go on.
    bool askToSave();
    // The form shows a stored item: the name locked and grey, the rest
    // editable for the user's own items only.
    void showLoaded(bool editable);
    // Puts the focus in the name box when the page is shown.
    void focusName();
    // The name of the active row (column 0); empty without one.
    wxString activeName();

    WindowDialogStats* m_dialog;
    Kind m_kind;
    ReportCtrl* m_list = nullptr;
    wxTextCtrl* m_name = nullptr;
    WDSHelperExpr* m_expr = nullptr;
    wxTextCtrl* m_description = nullptr;
    wxCheckBox* m_groupBy = nullptr;
    wxChoice* m_summary = nullptr;
    wxCheckBox* m_protected = nullptr;
    wxButton* m_btnSave = nullptr;
    wxButton* m_btnRemove = nullptr;
};
