// The row actions of the generic report tab: a hands report opens the hand
// window, a bookmarking report turns its bookmarked rows into filter values
// of the whole statistics tab, the notes button opens the notes dialog and
// "Play Hands" replays the hands of every row.
#include "Gui/Stats/WindowStatsTabGeneric.h"

#include "Database/Connection.h"
#include "Database/ConnectionManager.h"
#include "Foundation/Log.h"
#include "Foundation/MessageBox.h"
#include "Foundation/NumberUtil.h"
#include "Gui/Controls/QueryReportCtrl.h"
#include "Gui/Controls/ReportCtrl.h"
#include "Gui/Stats/StatsDialogServices.h"
#include "Gui/Stats/WindowStatsTab.h"

#include <wx/listctrl.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <cmath>
#include <map>

namespace {

// Each character of separators splits on its own, and wxTOKEN_STRTOK drops empty pieces, so "4,
// hand" split at ", \t" gives "4" and "hand". A hand key with an empty part comes out short:
// "12-3--C" has three pieces, and the callers' test for four refuses it.
Array<wxString> splitPieces(const wxString& text, const wxString& separators)
{
    Array<wxString> pieces;
    wxStringTokenizer tokens(text, separators, wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
        pieces.append(tokens.GetNextToken());
    return pieces;
}

// "Holdem" when the query name says so, else "Omaha".
wxString gameWord(const wxString& queryName, bool handWindow)
{
    if (handWindow)
        return queryName.Contains("Holdem-") || queryName.Contains("Holdem ") ? "Holdem" : "Omaha";
    return queryName.Contains("Holdem") ? "Holdem" : "Omaha";
}

void showHistoryError(wxWindow* parent, const wxString& error)
{
    wxMessageBoxVL3(vlxMessageEscape(error), "Unable to Load Histories", wxOK | wxICON_ERROR, parent, false, wxOK, 0,
                    "&OK", "&Cancel", "&Yes", "&No");
}

// The first item of that name, searched depth first, takes the one value.
bool updateFilterItem(Filter::group& group, const wxString& name, const wxString& value)
{
    // The items of this group are tried before its subgroups and the search ends at the first
    // match, so a later item of the same name keeps its parameters. The group is changed in place;
    // the caller still has to hand it back with setFilters.
    for (int i = 0; i < group.items.getSize(); ++i) {
        Filter::info& item = group.items.access(i);
        if (item.name == name) {
            Array<wxString> values;
            values.append(value);
            item.parameters = values;
            return true;
        }
    }
    for (int i = 0; i < group.groups.getSize(); ++i)
        if (updateFilterItem(group.groups.access(i), name, value))
            return true;
    return false;
}

} // namespace

bool WindowStatsTabGeneric::parseWholeNumber(const wxString& text, long long& out)
{
    if (text.empty() || text.length() > 19)
        return false;
    size_t start = text[0] == '-' ? 1 : 0;
    if (start == text.length())
        return false;
    for (size_t i = start; i < text.length(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return text.ToLongLong(&out, 10);
}

// Tries three forms in turn: "25.000000" loses its zeros and gives 25, "007" gives 7, "1.5" gives
// 1.5, and "O'Neil" gives 'O''Neil'.
wxString WindowStatsTabGeneric::filterValue(const wxString& text)
{
    // Filter values are pasted into the filter's SQL as they stand: numbers
    // go in as this program writes them, anything else as a quoted literal.
    wxString trimmed = text;
    if (trimmed.EndsWith(".000000"))
        trimmed.RemoveLast(7);
    long long whole = 0;
    if (parseWholeNumber(trimmed, whole))
        return wxString::Format("%lld", whole);
    double number = 0;
    // ToCDouble reads the point as the decimal sign whatever the locale. Text such as "nan" or
    // "inf" may parse as a number too, but it is no SQL number, so isfinite sends it on to be
    // quoted.
    if (!text.empty() && text.ToCDouble(&number) && std::isfinite(number))
        return wxString::FromCDouble(number);
    wxString quoted = text;
    quoted.Replace("'", "''");
    return "'" + quoted + "'";
}

// The result points into m_reports, so it holds only while that array is left unchanged.
WindowStatsTabGeneric::ri* WindowStatsTabGeneric::findReport(QueryReportCtrl* control)
{
    // Reports shown as a graph or display have a null grid, so without this test a null control
    // would match the first of them.
    if (!control)
        return nullptr;
    for (int i = 0; i < m_reports.getSize(); ++i)
        if (m_reports.access(i).grid == control)
            return &m_reports.access(i);
    return nullptr;
}

// Finds the report through the grid's parent. A hands report is dealt with first and returns, so
// its bookmark settings have no effect here.
void WindowStatsTabGeneric::lstItemActivate(wxListEvent& event)
{
    ReportCtrl* grid = dynamic_cast<ReportCtrl*>(event.GetEventObject());
    QueryReportCtrl* source = grid ? dynamic_cast<QueryReportCtrl*>(grid->GetParent()) : nullptr;
    ri* report = findReport(source);
    if (!report)
        return;
    const int row = int(event.GetIndex());

    if (report->info.hands) {
        const wxString text = grid->getSortDataIndex(row, 0);
        const Array<wxString> key = splitPieces(text, "-");
        long long handId = 0, siteId = 0;
        // The key "1234-2-987654-C" gives hand 1234 at site 2, number 987654, cash. Both ids are
        // passed on as int, so values beyond its range are refused before the casts. The hand
        // number stays text and has no such limit.
        if (key.getSize() != 4 || !parseWholeNumber(key.access(0), handId) ||
            !parseWholeNumber(key.access(1), siteId) || handId < INT_MIN || handId > INT_MAX || siteId < INT_MIN ||
            siteId > INT_MAX) {
            // A row that cannot open its hand says why, rather than nothing.
            logMessage("Stats", "Report \"" + report->info.name + "\" row " + wxString::Format("%d", row + 1) +
                                    ": the hand key \"" + text +
                                    "\" is not \"id_hand-id_site-hand_no-C\" (or -T); the hand cannot be opened");
            return;
        }
        StatsDialogServices::get()->hoWindowFrameHandHistoryOpen(
            int(handId), int(siteId), key.access(2), gameWord(source->getQueryName(), true),
            key.access(3) == "C" ? "Cash" : "Tournament");
        return;
    }
    if (!report->info.bookmark)
        return;

    // The action text is a list split at "|". With "filter:Position,2" the name is "Position" and
    // column 2 supplies the values; an entry without the "filter:" prefix is passed over.
    const Array<wxString> actions = splitPieces(report->info.bookmarkaction, "|");
    for (int a = 0; a < actions.getSize(); ++a) {
        const wxString& action = actions.access(a);
        if (!action.StartsWith("filter:"))
            continue;
        WindowStatsTab* tab = getParent();
        if (!tab)
            continue;
        Filter f = tab->getFilters();
        const wxString spec = action.AfterFirst(':');
        wxString name;
        int column = 0;
        if (spec.Contains(",")) {
            name = spec.BeforeFirst(',');
            column = wxGetAsInt(spec.AfterFirst(','), 10, 0);
        }
        // The remembered bookmarks are rebuilt from the grid each time. Emptying them first means
        // that, once no row is bookmarked, lstLoaded finds nothing to mark again.
        report->info.bookmarks = Array<wxString>();

        const Array<int> rows = grid->getBookmarkedRows();
        if (rows.getSize() == 0) {
            // Raised before setFilters, so a load that this call leads to already finds it set.
            m_skipNextLoad = true;
            f.removeFilter(name);
            tab->setFilters(f);
            return;
        }
        wxString values;
        for (int i = 0; i < rows.getSize(); ++i) {
            const wxString v = grid->getSortDataIndex(rows.access(i), column);
            if (!values.empty())
                values += ",";
            values += filterValue(v);
            // The raw sort text is kept, not the SQL form, because lstLoaded compares it with the
            // sort text of the reloaded rows. A value 3.000000 in column 2 goes into the filter as
            // 3 and is remembered as "2:3.000000".
            report->info.bookmarks.append(wxString::Format("%d:%s", column, v));
        }

        Filter::group g;
        f.getFilters(g);
        if (g.section.empty())
            g.section = tab->getGameType() + " " + tab->getTableType();
        if (updateFilterItem(g, name, values)) {
            f.setFilters(g);
        } else {
            Filter::info item;
            item.name = name;
            item.description = name;
            item.parameters.append(values);
            item.visible = false;
            Filter::group added;
            added.section = g.section;
            added.combination = Filter::group::combine_and;
            added.items.append(item);
            // The old filter and the new item become two branches under one "and". Adding the item
            // straight to g would subject it to g's own combination, and under an "or" it would
            // widen the result instead of narrowing it.
            Filter::group root;
            root.section = g.section;
            root.combination = Filter::group::combine_and;
            root.groups.append(g);
            root.groups.append(added);
            f.setFilters(root);
            m_addedFilters.append(name);
        }
        m_skipNextLoad = true;
        tab->setFilters(f);
    }
}

// Restores the bookmarks after the grid has new rows, by value and not by row number, since a row
// may have moved. Every row holding the value is marked, and a value that is gone marks nothing.
void WindowStatsTabGeneric::lstLoaded(QueryReportCtrl* control)
{
    ri* report = findReport(control);
    if (!report || report->info.bookmarks.getSize() == 0)
        return;
    ReportCtrl* grid = control->getReport();
    const int count = grid->getRowCount();
    for (int b = 0; b < report->info.bookmarks.getSize(); ++b) {
        const wxString& entry = report->info.bookmarks.access(b);
        const int column = wxGetAsInt(entry.BeforeFirst(':'), 10, 0);
        // Split at the first colon only, so the value may hold colons itself: "2:10:30" is column
        // 2 and value "10:30".
        const wxString value = entry.AfterFirst(':');
        for (int r = 0; r < count; ++r)
            if (grid->getSortDataIndex(r, column) == value)
                grid->bookmarkRow(r);
    }
}

// The parameters hold a column and a note type. A cell without "-" is taken as an id; one with "-"
// must be a hand key, of which only the site and the hand number are used. A cell like "-1" thus
// counts as a key, has too few pieces and opens nothing.
void WindowStatsTabGeneric::lstNotesLaunch(QueryReportCtrl* control)
{
    ri* report = findReport(control);
    if (!report || report->info.notesparms.empty())
        return;
    const wxString game = gameWord(control->getQueryName(), false);
    const Array<wxString> parms = splitPieces(report->info.notesparms, ", \t");
    if (parms.getSize() != 2)
        return;
    const int column = wxGetAsInt(parms.access(0), 10, 0);
    const wxString type = parms.access(1);
    ReportCtrl* grid = control->getReport();
    const wxString v = grid->getDataIndex(grid->getActiveRow(), column);
    if (!v.Contains("-")) {
        StatsDialogServices::get()->windowDialogNotesOpen(false, "", this, wxGetAsInt(v, 10, 0), game, type, control,
                                                         false, false);
        return;
    }
    const Array<wxString> key = splitPieces(v, "-");
    long long siteId = 0;
    if (key.getSize() != 4 || !parseWholeNumber(key.access(1), siteId) || siteId < INT_MIN || siteId > INT_MAX)
        return;
    StatsDialogServices::get()->windowDialogNotesOpenHand(false, "", this, int(siteId), key.access(2), game, type,
                                                         control, false, false);
}

void WindowStatsTabGeneric::btnPlay(QueryReportCtrl* control)
{
    ri* report = findReport(control);
    if (!report || report->info.playparms.empty())
        return;
    const int column = wxGetAsInt(report->info.playparms, 10, 0);
    wxBusyCursor busy;

    // Each row names a hand by its id or its hand key; a cell that is neither
    // has no history.
    ReportCtrl* grid = control->getReport();
    const int count = grid->getRowCount();
    std::vector<HandRef> hands;
    for (int r = 0; r < count; ++r) {
        wxString v = grid->getDataIndex(r, column);
        bool tourney = false;
        // A hand key has three dashes and one closing character: "1234-2-987654-T" gives id 1234
        // and a tournament hand. A bare id has no such mark and counts as a cash hand.
        if (wxMatchWild("*-*-*-?", v, false)) {
            tourney = v.Last() == 'T';
            v = v.BeforeFirst('-');
        }
        // A numeric cell may come as "1234.000000", which parseWholeNumber would refuse because of
        // the point.
        v.Replace(".000000", wxEmptyString);
        long long id = 0;
        if (!parseWholeNumber(v, id) || id < INT_MIN || id > INT_MAX)
            continue;
        hands.push_back({int(id), tourney});
    }
    Array<wxString> histories;
    if (!readHistories(this, gameWord(control->getQueryName(), false), hands, histories))
        return;
    if (histories.getSize() > 0)
        StatsDialogServices::get()->windowFrameReplayerOpen(histories);
}

// Collects everything in found first and appends to histories only at the end, so a failure in a
// later batch leaves the caller's array as it was.
bool WindowStatsTabGeneric::readHistories(wxWindow* parent, const wxString& gameWord,
                                          const std::vector<HandRef>& hands, Array<wxString>& histories)
{
    wxString error;
    SmartPointer<Connection> connection =
        ConnectionManager::inst()->getConnection(ConnectionManager::inst()->getActiveDatabase(), error, true);
    if (connection.isNull()) {
        showHistoryError(parent, error);
        return false;
    }
    const wxString game = gameWord.Lower();

    // Histories are read per table in batches of bound ids, then put back in
    // the order of the hands.
    std::vector<int> ids[2];
    // Index 0 is cash and 1 is tournament throughout. The two are kept apart because the tables
    // are separate and the same id may stand in both.
    for (const HandRef& h : hands)
        ids[h.tourney ? 1 : 0].push_back(h.id);
    std::map<int, wxString> found[2];
    const size_t batch = 500;
    for (int t = 0; t < 2; ++t) {
        const wxString table = wxString(t ? "tourney_" : "") + game + "_hand_histories";
        for (size_t start = 0; start < ids[t].size(); start += batch) {
            wxString list;
            for (size_t i = start; i < std::min(ids[t].size(), start + batch); ++i)
                list += (list.empty() ? "" : ",") + wxString::Format("%d", ids[t][i]);
            SmartPointer<ResultSet> result;
            try {
                wxString prepareError;
                Array<PreparedStatement::datatype_e> types;
                types.append(PreparedStatement::typeText);
                SmartPointer<PreparedStatement> statement = connection->prepare(
                    "SELECT id_hand, history FROM " + table + " WHERE id_hand = ANY($1::integer[]);", types,
                    prepareError);
                // The ids travel as one text value such as {12,15,19}, which the query casts to
                // integer[], so the statement reads the same for any batch size.
                if (!statement.isNull()) {
                    Array<wxString> values;
                    values.append("{" + list + "}");
                    result = statement->execute(values, error);
                } else if (prepareError.empty()) {
                    // A connection that does not prepare gets the list written
                    // out; it holds only numbers written here.
                    result = connection->execute(
                        "SELECT id_hand, history FROM " + table + " WHERE id_hand IN (" + list + ");", error);
                } else {
                    error = prepareError;
                }
            } catch (const std::exception& e) {
                error = wxString::FromUTF8(e.what());
            }
            if (result.isNull()) {
                showHistoryError(parent, error);
                return false;
            }
            while (result->next())
                found[t].emplace(result->getInt(0), result->getString(1));
        }
    }

    // A hand listed twice gets its history twice, since the loop follows hands and not the rows of
    // the query.
    for (const HandRef& h : hands) {
        auto at = found[h.tourney ? 1 : 0].find(h.id);
        if (at != found[h.tourney ? 1 : 0].end() && !at->second.empty())
            histories.append(at->second);
    }
    return true;
}
