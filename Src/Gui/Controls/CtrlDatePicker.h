// A date-range chooser for forms: a mode drop-down ("All Dates", "Specific
// Date", "Since Date", "Between Dates") beside a start and an end date.
// Choosing a mode fills the dates from today (the day itself, the first of
// the month, or the whole month); the fields a mode does not use are
// disabled, or hidden when the owner asked for that.
#pragma once

#include <wx/datetime.h>
#include <wx/panel.h>

#include <functional>

class wxComboBox;
class wxDatePickerCtrl;

class CtrlDatePicker : public wxPanel
{
public:
    enum
    {
        ALL_DATES = 0,
        SPECIFIC_DATE = 1,
        SINCE_DATE = 2,
        BETWEEN_DATES = 3
    };

    // hideDisabled: hide, and not only disable, the date fields the mode
    // does not use.
    CtrlDatePicker(wxWindow* parent, int id, bool hideDisabled);

    // The selected mode (0 to 3).
    int getWhich() const;
    // The first and second date fields, whatever the mode.
    wxDateTime getDate() const;
    wxDateTime getDateEnd() const;
    // Sets a field, then enables the fields for the current mode; the mode
    // stays as it is.
    void setDate(wxDateTime date);
    void setDateEnd(wxDateTime date);
    // Enables (and with hideDisabled shows) the fields the mode uses.
    void update();

    // A mode was chosen.
    void cmbDateType(wxCommandEvent& event);

    wxComboBox* getModeBox() const { return m_mode; }
    wxDatePickerCtrl* getFirstField() const { return m_first; }
    wxDatePickerCtrl* getSecondField() const { return m_second; }

    // Where "today" comes from; tests fix it (an empty function restores
    // the system clock). The filter dialog's date choices read it too.
    static void setClockForTests(std::function<wxDateTime()> now);
    static wxDateTime today();

private:
    wxComboBox* m_mode = nullptr;
    wxDatePickerCtrl* m_first = nullptr;
    wxDatePickerCtrl* m_second = nullptr;
    bool m_hideDisabled;

    wxDECLARE_CLASS(CtrlDatePicker);
};
