/*
 * Runs the dialog that picks one piece of text to insert into an expression, with a notebook page
 * for each kind the caller's mode bits allow and one for operators in every mode. The constructor
 * calls the page builders, which fill their lists from the statistic store, the expression
 * language, fixed tables or the active database. A table's fields are read only when the table is
 * selected, over a connection requested for that query. OK turns the active row of the front page
 * into m_chosen in a form that depends on the page; Cancel empties it. Both end through finish,
 * which sets the return code.
 */
#include "Gui/StatEditor/WDSHelperInsert.h"

#include "Database/ConnectionManager.h"
#include "Foundation/NumberUtil.h"
#include "Gui/Controls/FlatNotebook.h"
#include "Gui/Shell/Bell.h"
#include "Gui/StatEditor/StatEditorUtil.h"
#include "Query/QueryExpression.h"
#include "Statistics/StatManager.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/utils.h>

using namespace stateditor;

namespace {

// Each text is both the title of a tab and the key by which getList and btnOK recognise the page,
// so comparisons have to go through these constants.
const char* const kDatabaseFields = "Database Fields";
const char* const kColumns = "Columns";
const char* const kFunctions = "Functions";
const char* const kVariables = "Variables";
const char* const kStatistics = "Statistics";
const char* const kOperators = "Operators";

// The tables of the catalogue that expressions never name.
bool skippedTable(const wxString& name)
{
    // PostgreSQL lists an array type beside the row type of a table, named with a leading
    // underscore; without that test a table "x" would be followed by a second entry "_x".
    return name.empty() || name.StartsWith("_") || name == "settings" || name == "holdem_cache" ||
           name == "tourney_holdem_cache" || name == "omaha_cache" || name == "tourney_omaha_cache";
}

// The names under which expressions name a table: the player table and the
// action lookup are joined several times under aliases.
Array<wxString> tableAliases(const wxString& name)
{
    // A name without aliases comes back as the only element, so the caller can loop over the
    // result in either case. "player" gives three names and "lookup_actions" four, and the plain
    // name is not among them.
    Array<wxString> names;
    if (name == "player") {
        names.append("player_winner");
        names.append("player_lo_winner");
        names.append("player_real");
    } else if (name == "lookup_actions") {
        names.append("lookup_actions_p");
        names.append("lookup_actions_f");
        names.append("lookup_actions_t");
        names.append("lookup_actions_r");
    } else {
        names.append(name);
    }
    return names;
}

// A connection to the active database, or null after the box that says why.
SmartPointer<Connection> activeConnection(wxWindow* parent, const wxString& caller)
{
    ConnectionManager* pool = ConnectionManager::inst();
    wxString error;
    SmartPointer<Connection> connection = pool->getConnectionWait(pool->getActiveDatabase(), error, caller, true);
    // A connection handed out with an error text stands for a database that
    // could not be reached.
    if (connection.isNull() || !error.empty()) {
        errorBox(parent, "Unable to Connect", vlxMessageEscape(error));
        return SmartPointer<Connection>();
    }
    return connection;
}

// The page's box around its list, growing with the page.
void layOut(wxPanel* page, const wxString& title, ReportCtrl* list)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(boxAround(page, title, list), 1, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);
}

// A two-column list of names and their descriptions.
ReportCtrl* namedList(wxPanel* page, const wxString& name, const wxString& title)
{
    ReportCtrl* list = newList(page, name, wxID_ANY);
    addTextColumn(list, name, 150);
    addTextColumn(list, "Description", 300);
    layOut(page, title, list);
    return list;
}

void addRow(ReportCtrl* list, int id, const wxString& first, const wxString& second)
{
    // The same id names the new row and addresses its cells. It need not be the row's position:
    // initStats leaves gaps in its ids, and sorting moves rows afterwards.
    list->addRow(id);
    list->setData(id, 0, first, wxEmptyString, wxEmptyString);
    list->setData(id, 1, second, wxEmptyString, wxEmptyString);
}

// The list's columns as wide as their texts (a table or type name longer
// than the first width: "tourney_holdem_hand_player_combinations",
// "timestamp"), and the list as wide as its columns.
void fitList(ReportCtrl* list)
{
    // The constructor passes the lists of all pages, and a page that the mode leaves out has built
    // none.
    if (!list)
        return;
    for (int col = 0; col < list->getColumnCount(); ++col)
        list->setColumnFits(col, true);
    list->fitColumns();
    // The width is read after fitColumns, when the columns have their final widths; the -1 leaves
    // the minimum height to the control.
    list->SetMinSize(wxSize(list->columnsWidth(), -1));
}

void sortAndShow(ReportCtrl* list)
{
    list->sort();
    list->Refresh();
}

} // namespace

WDSHelperInsert::WDSHelperInsert(wxWindow* parent, wxString section, int mode)
    : WindowDialog(parent, "Choose What to Insert", true, true, false, true, false, false), m_mode(mode),
      m_section(section)
{
    m_notebook = new wxFlatNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxFNB_VC8 | wxFNB_NODRAG | wxFNB_NO_NAV_BUTTONS | wxFNB_NO_X_BUTTON,
                                    "Flat Notebook");
    // One entry for each possible page, in the order of the tabs. The bit is tested against the
    // mode, and a bit of 0 marks a page that is shown in every mode.
    struct Page
    {
        int bit;
        const char* title;
        void (WDSHelperInsert::*build)(wxPanel*);
    } pages[] = {
        {MODE_DATABASE_FIELDS, kDatabaseFields, &WDSHelperInsert::initDbCols},
        {MODE_COLUMNS, kColumns, &WDSHelperInsert::initColumns},
        {MODE_FUNCTIONS, kFunctions, &WDSHelperInsert::initFuncs},
        {MODE_VARIABLES, kVariables, &WDSHelperInsert::initVariables},
        {MODE_STATISTICS, kStatistics, &WDSHelperInsert::initStats},
        {0, kOperators, &WDSHelperInsert::initOpers},
    };
    for (const Page& p : pages) {
        if (p.bit != 0 && !(m_mode & p.bit))
            continue;
        wxPanel* panel = new wxPanel(m_notebook, wxID_ANY);
        (this->*p.build)(panel);
        // The third argument selects the page: the first one added, or Database Fields when it is
        // allowed. A mode of MODE_COLUMNS and MODE_FUNCTIONS gives the tabs Columns, Functions and
        // Operators, with Columns in front.
        m_notebook->AddPage(panel, p.title, p.bit == MODE_DATABASE_FIELDS || m_notebook->GetPageCount() == 0);
    }

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "&OK"), 0, wxALL, 3);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxALL, 3);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 5);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 2);
    SetSizer(sizer);
    sizer->Fit(this);
    // The lists are fitted after the builders have filled them, because the column widths follow
    // the texts.
    for (ReportCtrl* list :
         {m_lstDbTables, m_lstDbFields, m_lstFuncs, m_lstColumns, m_lstVariables, m_lstStats, m_lstOpers})
        fitList(list);
    // Only a starting size. The minimum widths set by fitList have to be in place before the
    // dialog grows to its best size, and it is centred last, once its size is final.
    SetSize(600, 300);
    growToBestSize();
    Centre(wxBOTH);

    // Bound after the pages are built, so the handler does not run during construction. The id
    // limits it to the tables list; a selection in the fields list must not load the fields again.
    Bind(wxEVT_LIST_ITEM_SELECTED, &WDSHelperInsert::lstColTableChange, this, ID_TABLES);
}

// Turns underscores into spaces and raises the first character of each word, leaving the others as
// they are: "round_up" becomes "Round Up". Only the Functions page's first column shows the
// result; the text inserted is the function's syntax.
wxString WDSHelperInsert::functionDisplayName(const wxString& name)
{
    wxString shown;
    bool upper = true;
    for (wxUniChar c : name) {
        if (c == '_') {
            shown += ' ';
            upper = true;
            continue;
        }
        shown += upper ? wxString(c).Upper() : wxString(c);
        upper = false;
    }
    return shown;
}

// The Database Fields page has two lists and answers with the tables; btnOK reads the fields list
// itself. An unknown or empty title gives null.
ReportCtrl* WDSHelperInsert::getList(const wxString& page)
{
    if (page == kDatabaseFields)
        return m_lstDbTables;
    if (page == kColumns)
        return m_lstColumns;
    if (page == kFunctions)
        return m_lstFuncs;
    if (page == kVariables)
        return m_lstVariables;
    if (page == kStatistics)
        return m_lstStats;
    if (page == kOperators)
        return m_lstOpers;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------

void WDSHelperInsert::initOpers(wxPanel* page)
{
    m_lstOpers = newList(page, "Operators", wxID_ANY);
    addTextColumn(m_lstOpers, "Operator", 150);
    addTextColumn(m_lstOpers, "Description", 300);
    layOut(page, "Available Operators", m_lstOpers);
    // The first text is what btnOK inserts, so it has to be spelled as expressions write it; the
    // second is only shown.
    const char* const operators[][2] = {
        {"=", "Equals"},
        {"!=", "Does Not Equal"},
        {">", "Greater Than"},
        {">=", "Greater Than or Equal"},
        {"<", "Less Than"},
        {"<=", "Less Than or Equal"},
        {"AND", "And"},
        {"OR", "Or"},
    };
    int id = 0;
    for (const auto& o : operators)
        addRow(m_lstOpers, id++, o[0], o[1]);
    sortAndShow(m_lstOpers);
}

void WDSHelperInsert::initStats(wxPanel* page)
{
    m_lstStats = namedList(page, "Statistic", "Available Statistics");
    StatManager* store = StatManager::inst();
    Array<wxString> names = store->getStats(m_section);
    // The row id is the index in names, so a statistic that is left out leaves a gap: with the
    // second of four refused, the ids are 0, 2 and 3.
    for (int j = 0; j < names.getSize(); ++j) {
        const wxString& name = names.access(j);
        // Only statistics whose value is valid SQL can stand in a condition.
        if (store->canFilterBy(m_section, name))
            addRow(m_lstStats, j, name, store->getStatDesc(m_section, name));
    }
    sortAndShow(m_lstStats);
}

void WDSHelperInsert::initVariables(wxPanel* page)
{
    m_lstVariables = namedList(page, "Variable", "Available Variables");
    StatManager* store = StatManager::inst();
    Array<wxString> names = store->getVariables(m_section);
    for (int j = 0; j < names.getSize(); ++j)
        addRow(m_lstVariables, j, names.access(j), store->getVariableDescription(m_section, names.access(j)));
    sortAndShow(m_lstVariables);
}

void WDSHelperInsert::initColumns(wxPanel* page)
{
    m_lstColumns = namedList(page, "Column", "Available Columns");
    StatManager* store = StatManager::inst();
    Array<wxString> names = store->getColumns(m_section);
    for (int j = 0; j < names.getSize(); ++j)
        addRow(m_lstColumns, j, names.access(j), store->getColumnDescription(m_section, names.access(j)));
    sortAndShow(m_lstColumns);
}

void WDSHelperInsert::initFuncs(wxPanel* page)
{
    // Three columns instead of the two of namedList: a readable name, the text to insert and a
    // description. btnOK reads the text from column 1, so the order of the columns matters.
    m_lstFuncs = newList(page, "Functions", wxID_ANY);
    addTextColumn(m_lstFuncs, "Function Name", 225);
    addTextColumn(m_lstFuncs, "Expression", 225);
    addTextColumn(m_lstFuncs, "Description", 500);
    layOut(page, "Available Functions", m_lstFuncs);
    int id = 0;
    // Captures id by reference, so that it advances with each row added and either branch below
    // can use it without counting.
    auto add = [&](const wxString& name, const wxString& expression, const wxString& description) {
        m_lstFuncs->addRow(id);
        m_lstFuncs->setData(id, 0, name, wxEmptyString, wxEmptyString);
        m_lstFuncs->setData(id, 1, expression, wxEmptyString, wxEmptyString);
        m_lstFuncs->setData(id, 2, description, wxEmptyString, wxEmptyString);
        ++id;
    };
    // The variables bit also tells which language the text is for. A caller that allows variables
    // gets the functions of the expression language; any other gets the fixed list of column SQL.
    if (m_mode & MODE_VARIABLES) {
        // The expression language's own functions, as a predicate without a
        // query registers them.
        QE_Predicate predicate(nullptr);
        Array<wxString> names = predicate.getFunctions();
        for (int i = 0; i < names.getSize(); ++i) {
            QE_Function* function = predicate.getFunction(names.access(i));
            if (function)
                add(functionDisplayName(names.access(i)), function->getSyntax(), function->getDescription());
        }
    } else {
        // The shortcuts that column SQL may use.
        const char* const sql[][2] = {
            {"Count", "count( expr )"},
            {"Sum", "sum( expr )"},
            {"Average", "avg( expr )"},
            {"Min", "min( expr )"},
            {"Max", "max( expr )"},
            {"If/Then/Else", "if[ expr , a , b ]"},
            {"Extract Year", "dateextract_year[ expr ]"},
            {"Extract Month", "dateextract_month[ expr ]"},
            {"Extract Day", "dateextract_day[ expr ]"},
            {"Extract Date", "dateextract_date[ expr ]"},
            {"Convert From UTC", "datefix_fromutc[ expr ]"},
        };
        for (const auto& f : sql)
            add(f[0], f[1], wxEmptyString);
    }
    sortAndShow(m_lstFuncs);
}

void WDSHelperInsert::initDbCols(wxPanel* page)
{
    m_lstDbTables = newList(page, "Tables", ID_TABLES);
    // Carries the table's catalogue id, which lstColTableChange reads back from column 0 of the
    // selected row to find the fields. The name in column 1 could not serve for that, since it may
    // be an alias.
    addTextColumn(m_lstDbTables, "Table ID", 0);
    addTextColumn(m_lstDbTables, "Table Name", 225);
    m_lstDbFields = newList(page, "Fields", ID_FIELDS);
    addTextColumn(m_lstDbFields, "Field Name", 150);
    addTextColumn(m_lstDbFields, "Type", 55);
    wxStaticBoxSizer* fields = boxAround(page, "Available Database Fields", nullptr, wxHORIZONTAL);
    fields->Add(m_lstDbTables, 1, wxEXPAND | wxALL, 5);
    fields->Add(m_lstDbFields, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(fields, 1, wxEXPAND | wxALL, 5);
    page->SetSizer(sizer);

    // Shown until the function returns, because both the wait for a connection and the query can
    // take time. The page is laid out already, so a failure below leaves it with empty lists.
    wxBusyCursor busy;
    SmartPointer<Connection> connection = activeConnection(this, "WDSHelperInsert::initDbCols");
    if (connection.isNull())
        return;
    // PostgreSQL keeps a row type for each table, and typrelid is the table's own id, the value
    // that attrelid holds in the query of lstColTableChange.
    wxString error;
    SmartPointer<ResultSet> rows = connection->executeReadOnly(
        "SELECT typname, typrelid FROM pg_catalog.pg_type WHERE typnamespace=2200 order by typname ASC;", error);
    if (rows.isNull()) {
        errorBox(this, "Unable to Retrieve", vlxMessageEscape(error));
        return;
    }
    m_lstDbTables->clear();
    m_lstDbFields->clear();
    // Counts rows, not tables: the aliases of one table get ids of their own but share its
    // catalogue id. "player" takes three ids, and selecting any of its rows loads the same fields.
    int n = 0;
    while (rows->next()) {
        const wxString name = rows->getString(0);
        const int catalogueId = rows->getInt(1);
        if (skippedTable(name))
            continue;
        Array<wxString> aliases = tableAliases(name);
        for (int i = 0; i < aliases.getSize(); ++i) {
            m_lstDbTables->addRow(n);
            m_lstDbTables->setData(n, 0, wxString::Format("%d", catalogueId), wxEmptyString, wxEmptyString);
            m_lstDbTables->setData(n, 1, aliases.access(i), wxEmptyString, wxEmptyString);
            ++n;
        }
    }
    // The catalogue's order (by name) is kept.
    m_lstDbTables->Refresh();
}

void WDSHelperInsert::lstColTableChange(wxListEvent&)
{
    const int row = m_lstDbTables->getActiveRow();
    if (row < 0)
        return;
    // The id passes through an integer before it is formatted into the SQL, so nothing but a
    // number can get into the statement from the list.
    const int catalogueId = wxGetAsInt(m_lstDbTables->getDataIndex(row, 0), 10, 0);
    wxBusyCursor busy;
    SmartPointer<Connection> connection = activeConnection(this, "WDSHelperInsert::lstColTableChange");
    if (connection.isNull())
        return;
    wxString error;
    // The join with pg_type supplies the name of each column's type, and the order by attnum is
    // the order of the columns in the table. The test on attstattarget drops system columns such
    // as ctid, whose target is 0.
    SmartPointer<ResultSet> rows = connection->executeReadOnly(
        wxString::Format("SELECT pa.attname, pt.typname FROM pg_catalog.pg_attribute pa, pg_catalog.pg_type pt "
                         "WHERE pa.attrelid=%d AND pa.attstattarget <> 0 AND pa.atttypid=pt.oid "
                         "ORDER BY pa.attnum;",
                         catalogueId),
        error);
    if (rows.isNull()) {
        errorBox(this, "Unable to Retrieve", vlxMessageEscape(error));
        return;
    }
    m_lstDbFields->clear();
    int id = 0;
    while (rows->next()) {
        addRow(m_lstDbFields, id, rows->getString(0), rows->getString(1));
        ++id;
    }
    // The constructor fitted this list while it was still empty. Longer names need wider columns
    // now, and the dialog has to grow after the list's minimum width is set.
    fitList(m_lstDbFields);
    growToBestSize();
    m_lstDbFields->Refresh();
}

// ---------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------

void WDSHelperInsert::finish(int code)
{
    // The return code is set in either case, but EndModal may only be called on a dialog that
    // ShowModal is running.
    SetReturnCode(code);
    if (IsModal())
        EndModal(code);
}

void WDSHelperInsert::btnOK(wxCommandEvent&)
{
    const int page = m_notebook->GetSelection();
    const wxString title = page >= 0 ? m_notebook->GetPageText(page) : wxString();
    ReportCtrl* list = getList(title);
    // A page without a list has nothing to choose, so OK closes the dialog with an empty text.
    if (!list) {
        m_chosen.clear();
        finish(wxID_OK);
        return;
    }
    const int row = list->getActiveRow();
    // Without a selection the bell sounds and the dialog stays open, with m_chosen unchanged; the
    // fields list below is treated the same way.
    if (row < 0) {
        vlxBell();
        return;
    }
    // Rows are read by position, which holds after sorting too. A field becomes table.field, with
    // the alias where there is one: "player_real" and a field "x" give "player_real.x". The
    // function "Sum" gives its column 1, "sum( expr )", and a statistic is put between # signs.
    // Columns, variables and operators go in as column 0 shows them.
    if (title == kDatabaseFields) {
        const int field = m_lstDbFields->getActiveRow();
        if (field < 0) {
            vlxBell();
            return;
        }
        m_chosen = list->getDataIndex(row, 1) + "." + m_lstDbFields->getDataIndex(field, 0);
    } else if (title == kFunctions) {
        m_chosen = list->getDataIndex(row, 1);
    } else if (title == kStatistics) {
        m_chosen = "#" + list->getDataIndex(row, 0) + "#";
    } else {
        m_chosen = list->getDataIndex(row, 0);
    }
    finish(wxID_OK);
}

void WDSHelperInsert::btnCancel(wxCommandEvent&)
{
    // Emptied so that a choice does not outlive a cancelled dialog, even for a caller that reads
    // the text without looking at the return code.
    m_chosen.clear();
    finish(wxID_CANCEL);
}
