/*
 * Keeps two date fields in step with a mode drop-down. A choice in the drop-down reaches
 * cmbDateType(), which enables the fields through update() and then fills them from the current
 * day; setDate() and setDateEnd() write a field and call update() again. The current day comes
 * from one replaceable source shared by all pickers and by today().
 */
#include "Gui/Controls/CtrlDatePicker.h"

#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>

wxIMPLEMENT_CLASS(CtrlDatePicker, wxPanel);

namespace {

// A static inside the function is built on first use, so the source is ready even for a call made
// during the start of the program.
std::function<wxDateTime()>& todaySource()
{
    static std::function<wxDateTime()> now;
    return now;
}

wxDateTime now()
{
    return todaySource() ? todaySource()() : wxDateTime::Now();
}

} // namespace

void CtrlDatePicker::setClockForTests(std::function<wxDateTime()> now)
{
    todaySource() = std::move(now);
}

wxDateTime CtrlDatePicker::today()
{
    return now();
}

CtrlDatePicker::CtrlDatePicker(wxWindow* parent, int id, bool hideDisabled)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), m_hideDisabled(hideDisabled)
{
    const wxString modes[] = {"All Dates", "Specific Date", "Since Date", "Between Dates"};
    m_mode = new wxComboBox(this, wxID_ANY, modes[0], wxDefaultPosition, wxDefaultSize, 4, modes,
                            wxCB_READONLY | wxCB_DROPDOWN);
    // The mode constants double as positions in the drop-down, so the order of the texts above
    // must match the enum.
    m_mode->SetSelection(ALL_DATES);
    m_first = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                   wxDP_DROPDOWN, wxDefaultValidator, "datectrl");
    m_second = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                    wxDP_DROPDOWN, wxDefaultValidator, "datectrl");

    wxBoxSizer* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_mode, 0, wxEXPAND | wxALL, 2);
    sizer->Add(m_first, 0, wxEXPAND | wxALL, 2);
    sizer->Add(m_second, 0, wxEXPAND | wxALL, 2);
    SetSizer(sizer);
    // Runs while all three controls are still shown, so the minimum size leaves room for fields
    // that update() hides afterwards.
    sizer->SetSizeHints(this);

    Bind(wxEVT_COMBOBOX, &CtrlDatePicker::cmbDateType, this);
    wxCommandEvent none;
    // No event arrives for the initial selection, so the handler is called by hand to put the
    // fields into the state for "All Dates".
    cmbDateType(none);
    update();
}

int CtrlDatePicker::getWhich() const
{
    return m_mode->GetSelection();
}

wxDateTime CtrlDatePicker::getDate() const
{
    return m_first->GetValue();
}

wxDateTime CtrlDatePicker::getDateEnd() const
{
    return m_second->GetValue();
}

void CtrlDatePicker::setDate(wxDateTime date)
{
    m_first->SetValue(date);
    update();
}

void CtrlDatePicker::setDateEnd(wxDateTime date)
{
    m_second->SetValue(date);
    update();
}

void CtrlDatePicker::update()
{
    const int mode = getWhich();
    const bool first = mode != ALL_DATES;
    const bool second = mode == BETWEEN_DATES;
    m_first->Enable(first);
    m_second->Enable(second);
    if (m_hideDisabled && GetSizer()) {
        GetSizer()->Show(m_first, first);
        GetSizer()->Show(m_second, second);
    }
}

void CtrlDatePicker::cmbDateType(wxCommandEvent&)
{
    update();
    wxDateTime today = now();
    switch (getWhich()) {
    case SPECIFIC_DATE:
        setDate(today);
        break;
    case SINCE_DATE:
        // SetDay() changes today itself and returns it; the time of day is kept.
        setDate(today.SetDay(1));
        break;
    case BETWEEN_DATES: {
        const wxDateTime start = today.SetDay(1);
        // Starting from the first handles months of any length: 1 February becomes 1 March and
        // then the last day of February, leap year or not.
        setDate(start);
        // The last day of the month: its first day plus a month, less a day.
        setDateEnd(start + wxDateSpan::Month() - wxDateSpan::Day());
        break;
    }
    default:
        break;
    }
}
