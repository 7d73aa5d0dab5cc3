/*
 * Shows rows of texts in a grid and changes them through its buttons, with the owner doing the
 * editing in sigEdit. Add and Edit hand the owner a separate set of texts and store it through
 * setItem only if accept comes back true. setItem is the single place that writes cells and emits
 * sigChange; Delete, Up and Down also go through it, by reading rows with getItem and storing them
 * again. Edit, Delete, Up and Down work on the grid's active row.
 */
#include "Gui/Controls/CtrlListItems.h"

#include "Gui/Shell/Bell.h"
#include "Gui/Controls/ReportCtrl.h"

#include <wx/button.h>
#include <wx/sizer.h>

CtrlListItems::CtrlListItems(wxWindow* parent, int id, unsigned int style)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    m_grid = new ReportCtrl(this, wxEmptyString, wxID_ANY);
    m_grid->allowRowHighlight(true);
    m_grid->drawGridLines(false);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, ID_ADD, "&Add"), 1, wxEXPAND | wxALL, 3);
    buttons->Add(new wxButton(this, ID_EDIT, "&Edit"), 1, wxEXPAND | wxALL, 3);
    buttons->Add(new wxButton(this, ID_DELETE, "De&lete"), 1, wxEXPAND | wxALL, 3);
    if (style & STYLE_MOVE) {
        buttons->AddStretchSpacer(1);
        buttons->Add(new wxButton(this, ID_UP, "&Up"), 1, wxEXPAND | wxALL, 3);
        buttons->Add(new wxButton(this, ID_DOWN, "&Down"), 1, wxEXPAND | wxALL, 3);
    }
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_grid, 1, wxEXPAND | wxALL, 3);
    row->Add(buttons, 0, 0, 0);
    SetSizerAndFit(row);

    Bind(wxEVT_BUTTON, &CtrlListItems::btnAdd, this, ID_ADD);
    Bind(wxEVT_BUTTON, &CtrlListItems::btnEdit, this, ID_EDIT);
    Bind(wxEVT_BUTTON, &CtrlListItems::btnDelete, this, ID_DELETE);
    Bind(wxEVT_BUTTON, &CtrlListItems::btnUp, this, ID_UP);
    Bind(wxEVT_BUTTON, &CtrlListItems::btnDown, this, ID_DOWN);
}

void CtrlListItems::setColumns(Array<wxString> names, Array<int> widths)
{
    for (int i = 0; i < names.getSize(); ++i)
        m_grid->addColumn(names.access(i), wxEmptyString, i < widths.getSize() ? widths.access(i) : -1,
                          SORT_TYPE_NONE, ALIGN_LEFT, ALIGN_CENTER);
}

void CtrlListItems::setItem(int row, Array<wxString> texts)
{
    // addRow takes an id, and the row count serves as the next one, so ids run from 0 without
    // gaps. After the append the row passes the range test below.
    if (row == -1) {
        row = m_grid->getRowCount();
        m_grid->addRow(row);
    }
    if (row < 0 || row >= m_grid->getRowCount())
        return;
    const int columns = m_grid->getColumnCount();
    // Surplus texts are dropped; with fewer texts than columns, the remaining cells keep what they
    // hold.
    for (int col = 0; col < texts.getSize() && col < columns; ++col)
        m_grid->setDataIndex(row, col, texts.access(col), texts.access(col), wxEmptyString);
    m_grid->setActiveRow(row, true, false, false);
    sigChange.emit(this, row);
    m_grid->repaint();
}

Array<wxString> CtrlListItems::getItem(int row)
{
    Array<wxString> texts;
    if (row < 0 || row >= m_grid->getRowCount())
        return texts;
    // setItem stores each text as the cell's sort text too; an owner that
    // draws a cell otherwise (a colour in place of its number) keeps the
    // value there.
    for (int col = 0; col < m_grid->getColumnCount(); ++col)
        texts.append(m_grid->getSortDataIndex(row, col));
    return texts;
}

int CtrlListItems::getItemCount()
{
    return m_grid->getRowCount();
}

void CtrlListItems::clear()
{
    m_grid->clear();
}

void CtrlListItems::btnAdd(wxCommandEvent&)
{
    const int row = m_grid->getRowCount();
    Array<wxString> texts;
    for (int col = 0; col < m_grid->getColumnCount(); ++col)
        texts.append(wxEmptyString);
    bool accept = false;
    // The row does not exist yet: listeners get the index it will have, equal to getItemCount(),
    // and a refusal leaves the grid untouched.
    sigEdit.emit(this, row, texts, accept);
    if (!accept)
        return;
    Freeze();
    m_grid->addRow(row);
    setItem(row, texts);
    Thaw();
}

void CtrlListItems::btnEdit(wxCommandEvent&)
{
    const int row = m_grid->getActiveRow();
    if (row < 0) {
        vlxBell();
        return;
    }
    Array<wxString> texts = getItem(row);
    bool accept = false;
    sigEdit.emit(this, row, texts, accept);
    if (accept)
        setItem(row, texts);
}

void CtrlListItems::btnDelete(wxCommandEvent&)
{
    const int active = m_grid->getActiveRow();
    if (active < 0)
        return;
    Freeze();
    // The list is rebuilt rather than cut, which renumbers the ids: taking row 1 out of ids 0, 1,
    // 2 would leave 0 and 2, and the next Add would use 2 again. Each kept row emits sigChange as
    // it is stored.
    Array<Array<wxString>> kept;
    for (int row = 0; row < m_grid->getRowCount(); ++row)
        if (row != active)
            kept.append(getItem(row));
    m_grid->clear();
    for (int i = 0; i < kept.getSize(); ++i)
        setItem(-1, kept.access(i));
    // The row after the deleted one becomes active, or else the new last row: deleting row 2 of
    // three gives min(2, 1) = 1.
    if (m_grid->getRowCount() > 0)
        m_grid->setActiveRow(std::min(active, m_grid->getRowCount() - 1), true, false, false);
    Thaw();
}

void CtrlListItems::swapRows(int a, int b)
{
    Freeze();
    // Both rows are read before either is written. sigChange then fires twice, and at the first
    // one rows a and b both hold b's old texts.
    const Array<wxString> first = getItem(a);
    const Array<wxString> second = getItem(b);
    setItem(a, second);
    setItem(b, first);
    m_grid->setActiveRow(b, true, false, false);
    Thaw();
}

void CtrlListItems::btnUp(wxCommandEvent&)
{
    const int active = m_grid->getActiveRow();
    if (active > 0)
        swapRows(active, active - 1);
}

void CtrlListItems::btnDown(wxCommandEvent&)
{
    const int active = m_grid->getActiveRow();
    if (active >= 0 && active + 1 < m_grid->getRowCount())
        swapRows(active, active + 1);
}
