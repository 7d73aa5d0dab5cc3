// The editable item list: the owner edits rows through sigEdit and may
// refuse; the panel stores, deletes and moves rows and tells about each row
// it stores.
#include "TestSupport.h"

#include "GridTestUtil.h"

#include "Gui/Shell/Bell.h"
#include "Gui/Controls/CtrlListItems.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include <string>
#include <vector>

using namespace gridtest;

namespace {

// Presses the buttons of an item list with synthetic events and compares a text trace of what
// followed. ItemList holds the list in a shown frame and writes changes, edits and bell rings into
// one string in the order they occur; take() hands that string out and empties it, so a check sees
// just what came since the last one. Changes are recorded from the start, edits only after
// listenForEdits(), and answer decides whether an edit is accepted. The stored rows are compared
// separately, as a string such as "alpha,1;beta,2;".
Array<wxString> texts(std::initializer_list<const char*> list)
{
    Array<wxString> out;
    for (const char* t : list)
        out.append(t);
    return out;
}

// The comma stands before each cell but the first, so two empty cells give ",". That is why a new
// row appears as "[,]" in the trace.
std::string joined(const Array<wxString>& list)
{
    std::string out;
    for (int i = 0; i < list.getSize(); ++i)
        out += (i ? "," : "") + list.access(i).utf8_string();
    return out;
}

// A shown frame with an item list of two columns; records the signals and
// the bell in one trace ("change 1|edit 2|bell|").
class ItemList : public wxEvtHandler
{
public:
    explicit ItemList(unsigned int style = CtrlListItems::STYLE_MOVE)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "items", wxPoint(30, 30), wxSize(420, 260));
        list = new CtrlListItems(frame, wxID_ANY, style);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(list, 1, wxEXPAND);
        frame->SetSizer(sizer);
        Array<int> widths;
        widths.append(100);
        widths.append(-1);
        list->setColumns(texts({"Name", "Value"}), widths);
        frame->Show();
        frame->Layout();
        pump(5);
        slots += list->sigChange.connect(this, &ItemList::onChange);
        // The hook is global and holds this object's address, so the destructor has to clear it
        // and two ItemLists must not overlap.
        vlxSetBellHook([this] { trace += "bell|"; });
    }
    ~ItemList() override
    {
        // Cleared before the frame goes and the pumping starts, so a late bell can't write to an
        // object being destroyed.
        vlxSetBellHook({});
        frame->Destroy();
        pump(2);
    }

    void onChange(CtrlListItems* panel, int row)
    {
        EXPECT_EQ(panel, list);
        trace += "change " + std::to_string(row) + "|";
    }
    void onEdit(CtrlListItems*, int row, Array<wxString>& values, bool& accept)
    {
        trace += "edit " + std::to_string(row) + " [" + joined(values) + "]|";
        // With an empty answer accept is left as it came, and that counts as a refusal.
        if (!answer.empty()) {
            // Drops the cells handed in before the answer is appended; otherwise "alpha,1" would
            // end up behind the old cells instead of replacing them.
            values.refDec();
            for (const std::string& t : answer)
                values.append(wxString::FromUTF8(t));
            accept = true;
        }
    }
    // Kept out of the constructor so that a test can see what the list does when nobody listens
    // for edits.
    void listenForEdits() { slots += list->sigEdit.connect(this, &ItemList::onEdit); }

    void press(int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(list->FindWindow(id));
        list->GetEventHandler()->ProcessEvent(click);
    }
    void fillRows(std::initializer_list<const char*> names)
    {
        // Row -1 appends. Storing a row signals a change, so the trace is emptied at the end and a
        // test starts with a blank one.
        for (const char* n : names)
            list->setItem(-1, texts({n, "v"}));
        trace.clear();
    }
    std::string rows()
    {
        std::string out;
        for (int i = 0; i < list->getItemCount(); ++i)
            out += joined(list->getItem(i)) + ";";
        return out;
    }
    // Some tests call this just to throw away what their setup has recorded.
    std::string take()
    {
        std::string t = trace;
        trace.clear();
        return t;
    }

    wxFrame* frame;
    CtrlListItems* list;
    SlotContainer slots;
    std::string trace;
    std::vector<std::string> answer;
};

} // namespace

TEST(CtrlListItems, AddStoresTheRowOnlyWhenTheOwnerAccepts)
{
    ItemList f;
    f.press(CtrlListItems::ID_ADD);
    EXPECT_EQ(f.list->getItemCount(), 0) << "no listener: nothing is ever added";
    EXPECT_EQ(f.take(), "");

    f.listenForEdits();
    f.press(CtrlListItems::ID_ADD);
    EXPECT_EQ(f.take(), "edit 0 [,]|") << "a refusing listener: no row, no change";
    EXPECT_EQ(f.list->getItemCount(), 0);

    f.answer = {"alpha", "1"};
    f.press(CtrlListItems::ID_ADD);
    f.answer = {"beta", "2"};
    f.press(CtrlListItems::ID_ADD);
    // The owner is asked before the row exists, under the index it will get: 0 in the empty list,
    // then 1. The change follows once the row is stored.
    EXPECT_EQ(f.take(), "edit 0 [,]|change 0|edit 1 [,]|change 1|");
    EXPECT_EQ(f.rows(), "alpha,1;beta,2;");
    // The row added last becomes the active one, and its id equals its index.
    EXPECT_EQ(f.list->getReport()->getActiveRow(), 1);
    EXPECT_EQ(f.list->getReport()->getRowID(1), 1);
}

TEST(CtrlListItems, EditChangesTheActiveRowAndRingsWithoutOne)
{
    ItemList f;
    f.listenForEdits();
    f.fillRows({"a", "b"});
    // Row -1 means that no row is active.
    f.list->getReport()->setActiveRow(-1, false, false, true);
    f.press(CtrlListItems::ID_EDIT);
    EXPECT_EQ(f.take(), "bell|") << "no active row: only the bell";

    f.list->getReport()->setActiveRow(0, true, false, false);
    f.press(CtrlListItems::ID_EDIT);
    // The owner saw the current cells, but answer is still empty, so no change follows.
    EXPECT_EQ(f.take(), "edit 0 [a,v]|") << "refused: nothing stored";
    f.answer = {"A", "w"};
    f.press(CtrlListItems::ID_EDIT);
    EXPECT_EQ(f.take(), "edit 0 [a,v]|change 0|");
    EXPECT_EQ(f.rows(), "A,w;b,v;");
}

TEST(CtrlListItems, DeleteKeepsTheOtherRowsAndActivatesTheRowAtTheSamePlace)
{
    struct Case
    {
        std::vector<const char*> rows;
        int active;
        const char* left;
        int activeAfter;
        const char* trace;
    };
    // Deleting row 2 of three leaves no row 2, so the new last row, 1, becomes active. Deleting
    // row 1 keeps 1 active, which now is "c". Deleting the sole row leaves none active, and
    // without an active row nothing is deleted. Changes are told for all rows that remain, even
    // those in front of the deleted one.
    const Case cases[] = {
        {{"a", "b", "c"}, 2, "a,v;b,v;", 1, "change 0|change 1|"},
        {{"a", "b", "c"}, 1, "a,v;c,v;", 1, "change 0|change 1|"},
        {{"a", "b", "c"}, 0, "b,v;c,v;", 0, "change 0|change 1|"},
        {{"a"}, 0, "", -1, ""},
        {{"a", "b"}, -1, "a,v;b,v;", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        ItemList f;
        for (const char* n : c.rows)
            f.list->setItem(-1, texts({n, "v"}));
        f.list->getReport()->setActiveRow(c.active, false, false, true);
        // Discards the changes caused by filling the list, which would otherwise precede those of
        // the deletion.
        f.take();
        f.press(CtrlListItems::ID_DELETE);
        EXPECT_EQ(f.rows(), c.left);
        EXPECT_EQ(f.list->getReport()->getActiveRow(), c.activeAfter);
        EXPECT_EQ(f.take(), c.trace) << "one change per remaining row, no question";
        // After row 0 of three is deleted, the ids read 0 and 1 again, not 1 and 2.
        for (int i = 0; i < f.list->getItemCount(); ++i)
            EXPECT_EQ(f.list->getReport()->getRowID(i), i) << "ids renumbered";
    }
}

TEST(CtrlListItems, UpAndDownExchangeNeighboursAndStopAtTheEnds)
{
    ItemList f;
    f.fillRows({"a", "b", "c"});
    ReportCtrl* grid = f.list->getReport();

    grid->setActiveRow(0, false, false, true);
    f.take();
    f.press(CtrlListItems::ID_UP);
    EXPECT_EQ(f.rows(), "a,v;b,v;c,v;");
    EXPECT_EQ(f.take(), "");

    grid->setActiveRow(1, false, false, true);
    f.press(CtrlListItems::ID_DOWN);
    EXPECT_EQ(f.rows(), "a,v;c,v;b,v;");
    EXPECT_EQ(grid->getActiveRow(), 2) << "the moved row stays active";
    // An exchange stores both rows, so both are told, the lower index first.
    EXPECT_EQ(f.take(), "change 1|change 2|");

    f.press(CtrlListItems::ID_DOWN);
    EXPECT_EQ(f.rows(), "a,v;c,v;b,v;") << "the last row goes no further";
    f.press(CtrlListItems::ID_UP);
    EXPECT_EQ(f.rows(), "a,v;b,v;c,v;");
    EXPECT_EQ(grid->getActiveRow(), 1);

    grid->setActiveRow(-1, false, false, true);
    // Also discards the changes of the last Up, so the empty trace below belongs to the two
    // presses without an active row.
    f.take();
    f.press(CtrlListItems::ID_UP);
    f.press(CtrlListItems::ID_DOWN);
    EXPECT_EQ(f.rows(), "a,v;b,v;c,v;");
    EXPECT_EQ(f.take(), "") << "no active row: nothing, not even the bell";
}

TEST(CtrlListItems, SetItemStoresWhatFitsAndIgnoresRowsOutsideTheList)
{
    ItemList f(0);
    EXPECT_EQ(f.list->FindWindow(CtrlListItems::ID_UP), nullptr) << "no move buttons without style bit 0";
    f.list->setItem(-1, texts({"a", "b", "extra"}));
    f.list->setItem(-1, texts({"only"}));
    // The third text has no column and is dropped; the row given one text gets an empty second
    // cell.
    EXPECT_EQ(f.rows(), "a,b;only,;");
    f.list->setItem(0, texts({"x"}));
    EXPECT_EQ(f.rows(), "x,b;only,;") << "cells beyond the texts keep their text";
    f.take();
    // The list has two rows, so 2 is the first index past the end. -2 shows that only -1 means
    // append, not just any negative number.
    f.list->setItem(2, texts({"nowhere"}));
    f.list->setItem(-2, texts({"nowhere"}));
    EXPECT_EQ(f.take(), "");
    EXPECT_EQ(f.list->getItem(2).getSize(), 0);
    // For reading, -1 has no special meaning and gives an empty array like other indexes outside
    // the list.
    EXPECT_EQ(f.list->getItem(-1).getSize(), 0);
    EXPECT_EQ(f.list->getReport()->getSortDataIndex(0, 1), "b") << "the sort text is the text";

    f.list->clear();
    EXPECT_EQ(f.list->getItemCount(), 0);
    EXPECT_EQ(f.take(), "") << "clear tells nobody";
}

TEST(CtrlListItems, ClickingAColumnTitleNeverSortsTheRows)
{
    ItemList f;
    // This order is neither ascending nor descending, so a sort in either direction would show.
    // Two clicks cover a header that reverses the order the second time.
    f.fillRows({"b", "c", "a"});
    ReportCtrl* grid = f.list->getReport();
    click(grid->getHeaderWindow(), 10, 5);
    click(grid->getHeaderWindow(), 10, 5);
    pump();
    EXPECT_EQ(f.rows(), "b,v;c,v;a,v;");
}

TEST(CtrlListItems, ACellTheOwnerDrawsOtherwiseKeepsItsValueThroughEditDeleteAndMoves)
{
    // The owner shows the second column as a blank cell (a colour swatch,
    // say) each time a row is stored, keeping the text as the sort text.
    ItemList f;
    SlotContainer owner;
    struct Blank : public wxEvtHandler
    {
        CtrlListItems* list;
        void onChange(CtrlListItems*, int row)
        {
            // Writes to the grid directly and not through setItem(), so no further change is
            // signalled and the slot doesn't call itself. The old sort text is passed along, as it
            // is now the one place that keeps the value.
            list->getReport()->setDataIndex(row, 1, "", list->getReport()->getSortDataIndex(row, 1));
        }
    } blank;
    blank.list = f.list;
    owner += f.list->sigChange.connect(&blank, &Blank::onChange);
    f.fillRows({"a", "b", "c"});
    EXPECT_EQ(f.list->getReport()->getDataIndex(0, 1), "");
    // The cell displays nothing, yet getItem() still yields "v", so it reads the sort text.
    EXPECT_EQ(f.rows(), "a,v;b,v;c,v;");

    f.listenForEdits();
    f.list->getReport()->setActiveRow(1, false, false, true);
    f.take();
    f.press(CtrlListItems::ID_EDIT);
    // The first 12 characters are exactly "edit 1 [b,v]"; the rest of the trace is left out of the
    // comparison.
    EXPECT_EQ(f.take().substr(0, 12), "edit 1 [b,v]") << "the owner gets the value, not the blank";
    // Gives b, a, c. Deleting row 2 then removes c, and the values of the other two have survived
    // being stored and blanked again.
    f.press(CtrlListItems::ID_UP);
    f.list->getReport()->setActiveRow(2, false, false, true);
    f.press(CtrlListItems::ID_DELETE);
    EXPECT_EQ(f.rows(), "b,v;a,v;");
}
