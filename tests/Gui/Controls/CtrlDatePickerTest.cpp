// The date-range chooser: the dates each mode fills from a fixed "today",
// and which fields each mode leaves usable.
#include "TestSupport.h"

#include "Gui/Controls/CtrlDatePicker.h"

#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/frame.h>
#include <wx/sizer.h>

namespace {

// Gives an invalid date a text of its own, so a failed comparison stays readable and Format() is
// not called on it. The time of day is dropped.
wxString day(const wxDateTime& date)
{
    return date.IsValid() ? date.Format("%Y-%m-%d") : wxString("invalid");
}

// Holds the frame that the pickers are made in. The clock is set per class and not per picker, so
// one call to today() serves each picker made after it.
class CtrlDatePickerTest : public ::testing::Test
{
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "Dates"); }
    void TearDown() override
    {
        // An empty function takes the fixed clock away, so that its date does not carry over into
        // the next test.
        CtrlDatePicker::setClockForTests({});
        frame->Destroy();
        wxTheApp->Yield(true);
    }
    void today(int year, wxDateTime::Month month, int dayOfMonth)
    {
        // The values are captured by copy, as the clock is asked after today() has returned.
        // wxDateTime takes the day before the month and year. The time is 14:30, so "today" is not
        // a bare midnight.
        CtrlDatePicker::setClockForTests([=] { return wxDateTime(dayOfMonth, month, year, 14, 30); });
    }
    CtrlDatePicker* make(bool hide)
    {
        CtrlDatePicker* picker = new CtrlDatePicker(frame, wxID_ANY, hide);
        // SetSizer() deletes the sizer set before it, so the layout holds just the newest picker.
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame->GetSizer()->Add(picker);
        frame->Layout();
        return picker;
    }
    // The user chooses a mode.
    void choose(CtrlDatePicker* picker, int mode)
    {
        wxComboBox* box = picker->getModeBox();
        // SetSelection() sends no event, so the one a user's choice would cause is built and sent
        // by hand. The mode number is used as the position in the box, so the two must stay equal.
        box->SetSelection(mode);
        wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(mode);
        box->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* frame = nullptr;
};

} // namespace

TEST_F(CtrlDatePickerTest, ModesFillTheDatesFromToday)
{
    struct Case
    {
        int year;
        wxDateTime::Month month;
        int mode;
        const char* first;
        const char* second; // nullptr: the end date is not touched
    } cases[] = {
        {2026, wxDateTime::Mar, CtrlDatePicker::SPECIFIC_DATE, "2026-03-15", nullptr},
        {2026, wxDateTime::Mar, CtrlDatePicker::SINCE_DATE, "2026-03-01", nullptr},
        {2026, wxDateTime::Mar, CtrlDatePicker::BETWEEN_DATES, "2026-03-01", "2026-03-31"},
        {2024, wxDateTime::Feb, CtrlDatePicker::BETWEEN_DATES, "2024-02-01", "2024-02-29"},
        {2023, wxDateTime::Feb, CtrlDatePicker::BETWEEN_DATES, "2023-02-01", "2023-02-28"},
        {2025, wxDateTime::Dec, CtrlDatePicker::BETWEEN_DATES, "2025-12-01", "2025-12-31"},
    };
    // The cases cover a 31-day month, February with 29 days in 2024 and 28 in 2023, and December,
    // where the following month lies in another year.
    for (const Case& c : cases) {
        today(c.year, c.month, 15);
        CtrlDatePicker* picker = new CtrlDatePicker(frame, wxID_ANY, true);
        // An end date that no mode would compute from these days. If it still reads 2001-07-07
        // after the choice, the mode left it alone, as a null second expects.
        picker->setDateEnd(wxDateTime(7, wxDateTime::Jul, 2001));
        choose(picker, c.mode);
        // wxDateTime counts months from 0, so March is 2 and needs the + 1 to read as 3.
        const wxString label = wxString::Format("%d-%d mode %d", c.year, c.month + 1, c.mode);
        EXPECT_EQ(picker->getWhich(), c.mode) << label;
        EXPECT_EQ(day(picker->getDate()), c.first) << label;
        EXPECT_EQ(day(picker->getDateEnd()), c.second ? c.second : "2001-07-07") << label;
        picker->Destroy();
    }
}

TEST_F(CtrlDatePickerTest, FieldsFollowTheModeAndAllDatesKeepsTheLastDates)
{
    today(2026, wxDateTime::Mar, 15);
    for (bool hide : {true, false}) {
        CtrlDatePicker* picker = make(hide);
        wxDatePickerCtrl* first = picker->getFirstField();
        wxDatePickerCtrl* second = picker->getSecondField();
        EXPECT_EQ(picker->getWhich(), CtrlDatePicker::ALL_DATES);
        EXPECT_EQ(picker->getModeBox()->GetValue(), "All Dates");
        // The order matters for the dates checked after the loop: "Between Dates" fills both,
        // "Since" sets only the first again, and "All Dates" changes neither.
        const struct
        {
            int mode;
            bool first, second;
        } states[] = {{CtrlDatePicker::SPECIFIC_DATE, true, false},
                      {CtrlDatePicker::BETWEEN_DATES, true, true},
                      {CtrlDatePicker::SINCE_DATE, true, false},
                      {CtrlDatePicker::ALL_DATES, false, false}};
        for (const auto& s : states) {
            choose(picker, s.mode);
            EXPECT_EQ(first->IsEnabled(), s.first) << s.mode << " hide " << hide;
            EXPECT_EQ(second->IsEnabled(), s.second) << s.mode << " hide " << hide;
            // Without hide both fields stay visible and are only disabled. With it, a field the
            // mode does not use disappears: for SPECIFIC_DATE the second one does. IsShown() reads
            // the field's own flag, so it works although the frame is never shown.
            EXPECT_EQ(first->IsShown(), hide ? s.first : true) << s.mode << " hide " << hide;
            EXPECT_EQ(second->IsShown(), hide ? s.second : true) << s.mode << " hide " << hide;
        }
        // Back on "All Dates" the last dates are still read.
        EXPECT_EQ(day(picker->getDate()), "2026-03-01");
        // 31 March was filled in by "Between Dates", two choices earlier.
        EXPECT_EQ(day(picker->getDateEnd()), "2026-03-31");

        // Setting a date keeps the mode.
        picker->setDate(wxDateTime(4, wxDateTime::Jan, 2020));
        EXPECT_EQ(picker->getWhich(), CtrlDatePicker::ALL_DATES);
        EXPECT_EQ(day(picker->getDate()), "2020-01-04");
        // The date was accepted by a field that stays disabled: setDate() neither changes the mode
        // nor opens the field for input.
        EXPECT_FALSE(first->IsEnabled());
        // Deletes the sizer before its picker is destroyed, and the next round's make() sets a new
        // one.
        frame->SetSizer(nullptr);
        picker->Destroy();
    }
}

TEST_F(CtrlDatePickerTest, RunTimeClassAndFieldNames)
{
    CtrlDatePicker* picker = make(true);
    EXPECT_EQ(wxString(picker->GetClassInfo()->GetClassName()), "CtrlDatePicker");
    EXPECT_TRUE(picker->IsKindOf(wxCLASSINFO(wxPanel)));
    // Both fields carry the same window name, the wxWidgets default, so a search by name cannot
    // tell them apart.
    EXPECT_EQ(picker->getFirstField()->GetName(), "datectrl");
    EXPECT_EQ(picker->getSecondField()->GetName(), "datectrl");
    wxComboBox* box = picker->getModeBox();
    // Stops the test here if entries are missing, since reading index 3 below needs four of them.
    ASSERT_EQ(box->GetCount(), 4u);
    EXPECT_EQ(box->GetString(3), "Between Dates");
    EXPECT_TRUE(box->HasFlag(wxCB_READONLY));
}
