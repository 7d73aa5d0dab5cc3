/*
 * Turns an XML display definition into statistics reports and fills a DisplayCtrl surface from
 * their query results. setDisplayDefinition must succeed first: it adds one report per statistics
 * section and keeps the section names, query names and XML text. load then either runs the queries
 * at once or stores the request for winPaint, which starts background runs and a timer.
 * winTimerRefresh polls until the runs are complete and hands them to populate, whose helper parse
 * walks the XML recursively. m_sections, m_queryNames and the query arrays are matched by index,
 * with the default section at 0.
 */
#include "Gui/Controls/QueryDisplayCtrl.h"

#include "Database/ConnectionManager.h"
#include "Query/QueryExpression.h"
#include "Query/QueryManager.h"
#include "Foundation/FileUtil.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/Options.h"
#include "Foundation/Profiler.h"
#include "Foundation/TextUtil.h"
#include "Foundation/Xml.h"
#include "Gui/Shell/BitmapManager.h"
#include "Gui/Controls/CtrlExpandWindow.h"
#include "Gui/Controls/DisplayCtrl.h"
#include "Gui/Controls/IconButton.h"
#include "Gui/Shell/FontManager.h"
#include "Statistics/StatManager.h"

#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/sizer.h>

#include <atomic>
#include <exception>

namespace {

// Colour tag put before the progress text. The poll compares the whole text, tag included, to tell
// progress from an error message, which setEmptyTextError tags in red.
const wxString kGrey = "{CLR:999999}";
const wxString kLog = "QueryDisplayCtrl";

// Numbers the definitions that carry no name, so that their generated reports do not collide. The
// first one becomes QueryDisplayReport_00000000.
std::atomic<unsigned> g_displayNumber{0};

wxString loadError(const wxString& reason)
{
    return wxString::Format("Unable to load query into Graph.  Reason: %s", reason);
}

// "@section:rest" split into its two parts; false for a plain text.
bool splitSection(const wxString& text, wxString& section, wxString& rest)
{
    // "@S:x" has its colon at index 2, so Mid(1, 1) gives the section S and Mid(3) the rest x.
    // Only the first colon separates; later ones stay in the rest. Without a colon, everything
    // after the @ is the section and the rest is empty. For a plain text neither output is
    // touched.
    if (!text.StartsWith("@"))
        return false;
    const int colon = text.Find(':');
    section = colon == wxNOT_FOUND ? text.Mid(1) : text.Mid(1, colon - 1);
    rest = colon == wxNOT_FOUND ? wxString() : text.Mid(colon + 1);
    return true;
}

// ToLong succeeds only when the whole text is a number, so an absent attribute (empty text) and
// one such as "12px" both yield the fallback.
long number(const wxString& text, long fallback)
{
    long value = 0;
    return text.ToLong(&value) ? value : fallback;
}

// Reads two hexadecimal digits at the given position: "FF8000" gives 255, 128 and 0 for positions
// 0, 2 and 4. The digits must start the text, with no # before them. An empty or unreadable pair
// counts as 0, so an item type without a colour gets black.
int hexPair(const wxString& colour, int at)
{
    unsigned long value = 0;
    return colour.Mid(at, 2).ToULong(&value, 16) ? int(value) : 0;
}

} // namespace

QueryDisplayCtrl::QueryDisplayCtrl(wxWindow* parent, int id, wxString title)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, 0, "panel"), m_title(title)
{
    m_display = new DisplayCtrl(this, id);
    const wxBitmap expand =
        BitmapManager::inst()->getBitmap(Options::getDirectory() + "/Data/Images/Icons/sml_expand.png", 0.0);
    m_btnExpand = new wxBitmapButton(this, ID_EXPAND, expand, wxDefaultPosition, wxDefaultSize,
                                     wxBU_AUTODRAW | wxBORDER_NONE);
    sizeIconButton(m_btnExpand, expand);
    m_btnExpand->SetToolTip("Expand This Display to Separate Window");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // Only the display has proportion 1 and grows with the panel; the button column keeps its own
    // width.
    row->Add(m_display, 1, wxEXPAND, 0);
    row->Add(buttons, 0, 0, 0);
    buttons->Add(m_btnExpand, 0, wxTOP | wxBOTTOM | wxLEFT, 1);
    SetSizer(row);

    m_timerRefresh.SetOwner(this, ID_TIMER_REFRESH);
    Bind(wxEVT_PAINT, &QueryDisplayCtrl::winPaint, this);
    Bind(wxEVT_TIMER, &QueryDisplayCtrl::winTimerRefresh, this, ID_TIMER_REFRESH);
    Bind(wxEVT_BUTTON, &QueryDisplayCtrl::btnExd, this, ID_EXPAND);
}

QueryDisplayCtrl::~QueryDisplayCtrl()
{
    // m_running keeps its queries after a finished load too, until the next paint replaces the
    // list. Some of those cleared here may already have been cleared by populate, so clear has to
    // bear a second call.
    m_timerRefresh.Stop();
    for (int i = 0; i < m_running.getSize(); ++i)
        m_running.access(i)->clear();
}

void QueryDisplayCtrl::setEmptyTextError(wxString text)
{
    m_display->setEmptyText("{CLR:FF0000}" + text);
}

// ---------------------------------------------------------------------------
// The definition
// ---------------------------------------------------------------------------

bool QueryDisplayCtrl::setDisplayDefinition(wxString name, wxString& error)
{
    // The poll and the picture go at once, but m_sections, m_queryNames and m_definition are
    // assigned together at the very end. A call that fails on a missing or unreadable file thus
    // leaves the former definition in place for the next load.
    stopPoll();
    m_display->clear();
    wxString path = name;
    if (!wxFileName::FileExists(name)) {
        wxString relative = name;
        // A name that is no existing path is looked up under Data/Queries: "Cash-Foo" becomes
        // Cash/Foo, and both "Tournament-Foo" and "Tourney-Foo" become Tourney/Foo. Replace
        // changes every occurrence, not just a leading one. The plain .xml file wins over .xml.vle
        // when both exist.
        relative.Replace("Cash-", "Cash/");
        relative.Replace("Tournament-", "Tourney/");
        relative.Replace("Tourney-", "Tourney/");
        const wxString base = Options::getDirectory() + "/Data/Queries/" + relative;
        if (wxFileName::FileExists(base + ".xml")) {
            path = base + ".xml";
        } else if (wxFileName::FileExists(base + ".xml.vle")) {
            path = base + ".xml.vle";
        } else {
            error = "File does not exist: " + base;
            return false;
        }
    }

    const wxString text = wxReadFile(path);
    XPathExpression xml;
    if (!xml.load(text, error)) {
        logMessage(kLog, "Unable to load display definition: " + path + "; Reason: " + error);
        return false;
    }

    // The key names the generated reports, and the words in it choose the default section below.
    // The name made up for an unnamed definition contains neither Omaha nor Cash, so it ends at
    // the Holdem tournament section unless the XML has a section attribute, which overrides the
    // choice.
    wxString key = xml.findValue("/displaydef/@name");
    if (key.empty())
        key = wxString::Format("QueryDisplayReport_%08x", g_displayNumber++);
    key = "_qd_" + key;

    const Array<wxString> filters = xml.findValues("/displaydef/filter/@value");
    // Takes the items whose type begins with "stat" at any depth, since items nest inside sizers.
    // Repeated values are dropped and the first occurrence kept, so a statistic shown in two
    // places is requested once.
    const Array<wxString> found = xml.findValues("//item[substring(@type,1,4)='stat']/@value");
    std::vector<wxString> plain;
    for (int i = 0; i < found.getSize(); ++i)
        if (std::find(plain.begin(), plain.end(), found.access(i)) == plain.end())
            plain.push_back(found.access(i));

    wxString defaultSection;
    if (key.Contains("Omaha"))
        defaultSection = key.Contains("Cash") ? "Omaha Cash Player Statistics" : "Omaha Tournament Player Statistics";
    else
        defaultSection = key.Contains("Cash") ? "Holdem Cash Player Statistics" : "Holdem Tournament Player Statistics";
    const wxString chosen = xml.findValue("/displaydef/@section");
    if (!chosen.empty())
        defaultSection = chosen;

    // Statistics of other sections, met from the last value to the first.
    // One naming the default section joins the default section's list.
    std::vector<wxString> extra;
    std::vector<std::vector<wxString>> extraStats;
    std::vector<wxString> defaultStats;
    std::vector<wxString> defaultNamed;
    // Going backwards lets erase remove an entry without shifting those still to be visited. With
    // the values a, @S:b, @T:c, @S:d, plain ends as a, S gets d and b, T gets c, and the sections
    // run default, S, T.
    for (int i = int(plain.size()) - 1; i >= 0; --i) {
        wxString section, stat;
        if (!splitSection(plain[size_t(i)], section, stat))
            continue;
        plain.erase(plain.begin() + i);
        if (section == defaultSection) {
            // Inserting at the front undoes the backward walk, so these statistics keep the
            // document's order.
            defaultNamed.insert(defaultNamed.begin(), stat);
            continue;
        }
        auto at = std::find(extra.begin(), extra.end(), section);
        if (at == extra.end()) {
            extra.push_back(section);
            extraStats.emplace_back();
            at = extra.end() - 1;
        }
        extraStats[size_t(at - extra.begin())].push_back(stat);
    }
    // A statistic written once as x and once with the default section's prefix passed the earlier
    // check as two different texts. With the prefix gone they are equal, so duplicates are tested
    // for again here.
    defaultStats = plain;
    for (const wxString& stat : defaultNamed)
        if (std::find(defaultStats.begin(), defaultStats.end(), stat) == defaultStats.end())
            defaultStats.push_back(stat);

    Array<wxString> sections;
    Array<wxString> queryNames;
    // The default section has to be first: parse reads values without a prefix from query 0, and
    // the loop below pairs section s with extraStats[s - 1].
    sections.append(defaultSection);
    for (const wxString& section : extra)
        sections.append(section);
    for (int s = 0; s < sections.getSize(); ++s) {
        const wxString& section = sections.access(s);
        Array<wxString> stats;
        const std::vector<wxString>& list = s == 0 ? defaultStats : extraStats[size_t(s - 1)];
        for (const wxString& stat : list)
            stats.append(stat);
        Array<wxString> sectionFilters;
        for (int f = 0; f < filters.getSize(); ++f) {
            wxString named, expression;
            // A filter with a prefix goes, without that prefix, to the section it names; a plain
            // filter goes to the default section only. A filter naming a section that no statistic
            // uses ends up in no report.
            if (splitSection(filters.access(f), named, expression)) {
                if (named == section)
                    sectionFilters.append(expression);
            } else if (s == 0) {
                sectionFilters.append(filters.access(f));
            }
        }
        // One definition can add several reports, so the section is part of the report name. The
        // query name joins both as section/report, which is the form fetch passes to QueryManager.
        const wxString report = "_qd_" + key + section;
        StatManager::inst()->addReport(section, report, wxString(), stats, sectionFilters, true,
                                       Array<StatManager::st_orderby>(), Array<StatManager::st_override>(), false,
                                       wxString(), false);
        queryNames.append(section + "/" + report);
    }
    m_sections = sections;
    m_queryNames = queryNames;
    m_definition = text;
    return true;
}

// ---------------------------------------------------------------------------
// Loading and polling
// ---------------------------------------------------------------------------

SmartPointer<Query> QueryDisplayCtrl::fetch(int index, wxString& error)
{
    // Callers take a null result as failure and show the text in error as the reason.
    return QueryManager::inst()->getQuery(m_queryNames.access(index), error, false);
}

void QueryDisplayCtrl::stopPoll()
{
    // The text is cleared only when a poll was under way. With the timer off it may hold an error
    // message, which has to stay.
    if (!m_timerRefresh.IsRunning())
        return;
    m_timerRefresh.Stop();
    m_display->setEmptyText("");
}

void QueryDisplayCtrl::showException(const wxString& reason)
{
    const wxString err = loadError(reason);
    logMessage(kLog, err);
    setEmptyTextError(err);
}

bool QueryDisplayCtrl::load(wxString database, Array<wxString> parameters, Filter& filter, wxString& error,
                            bool immediate)
{
    if (m_queryNames.getSize() == 0) {
        error = "No query specified to query display control.";
        setEmptyTextError(error);
        return false;
    }
    // Withdraws a request still waiting for its paint, so that a failure below cannot leave the
    // old one to start later.
    m_pending = false;
    stopPoll();
    // Each query must be obtainable before the old picture is cleared. The objects fetched here
    // are dropped again; the runs use ones fetched anew.
    for (int i = 0; i < m_queryNames.getSize(); ++i)
        if (fetch(i, error).isNull()) {
            setEmptyTextError(error);
            return false;
        }
    try {
        m_display->clear();
        m_display->setEmptyText(kGrey + "Loading");
        // The immediate path executes the queries one after another and builds the display before
        // returning, with neither paint nor timer involved. The queries are appended in section
        // order, as parse expects.
        if (immediate) {
            Array<SmartPointer<Query>> queries;
            for (int i = 0; i < m_queryNames.getSize(); ++i) {
                SmartPointer<Query> query = fetch(i, error);
                if (query.isNull()) {
                    setEmptyTextError(error);
                    return false;
                }
                if (!query->execute(database, parameters.copy(), filter, error))
                    return false;
                queries.append(query);
            }
            m_parameters = parameters.copy();
            populate(queries);
            return true;
        }
        // The deferred path only records the request. Several loads before one paint therefore
        // lead to a single run with the last parameters and filter, and a hidden control, which
        // gets no paint events, starts its queries once it is shown.
        m_parameters = parameters.copy();
        m_filter = filter;
        m_pending = true;
        Refresh();
        return true;
    } catch (const std::exception& e) {
        error = loadError(wxString::FromUTF8(e.what()));
    } catch (...) {
        error = loadError("Unknown exception occurred.");
    }
    setEmptyTextError(error);
    logMessage(kLog, error);
    return false;
}

bool QueryDisplayCtrl::load(Array<wxString> parameters, Filter& filter, wxString& error, bool immediate)
{
    return load(ConnectionManager::inst()->getActiveDatabase(), parameters, filter, error, immediate);
}

void QueryDisplayCtrl::winPaint(wxPaintEvent& event)
{
    // This handler creates no wxPaintDC, so the event must go on to the default handling.
    // Otherwise Windows would regard the area as still unpainted and keep sending paint events.
    event.Skip();
    if (!m_pending)
        return;
    // Cleared before the runs start, so that further paints while loading do not start them again.
    m_pending = false;
    const wxString database = ConnectionManager::inst()->getActiveDatabase();
    m_running = Array<SmartPointer<Query>>();
    for (int i = 0; i < m_queryNames.getSize(); ++i) {
        wxString error;
        SmartPointer<Query> query = fetch(i, error);
        if (query.isNull()) {
            setEmptyTextError(error);
            continue;
        }
        query->executeBackground(database, m_parameters.copy(), m_filter, false);
        m_running.append(query);
        // With both at -1 the first tick brings them to 0, so the animation begins with the text
        // without dots.
        m_tick = m_dots = -1;
        m_timerRefresh.Start(200, wxTIMER_CONTINUOUS);
    }
}

// Runs every 200 ms while loading. The walk ends at the first query that is not complete, so
// populate is reached only on a tick that finds all of them complete, and done then has the order
// of m_running. Queries already complete are asked again on the next tick.
void QueryDisplayCtrl::winTimerRefresh(wxTimerEvent&)
{
    try {
        Array<SmartPointer<Query>> done;
        for (int i = 0; i < m_running.getSize(); ++i) {
            SmartPointer<Query> query = m_running.access(i);
            wxString error;
            if (query->executeComplete(error)) {
                done.append(query);
                continue;
            }
            // An error ends the poll. The animation below replaces only the grey Loading texts, so
            // the message just set is kept.
            if (!error.empty()) {
                m_timerRefresh.Stop();
                setEmptyTextError(error);
            }
            // Every third tick, 600 ms apart, moves the text on through 0, 1, 2 and 3 dots and
            // back to 0.
            m_tick = (m_tick + 1) % 3;
            if (m_tick == 0) {
                m_dots = (m_dots + 1) % 4;
                const wxString current = m_display->getEmptyText();
                for (int dots = 0; dots <= 3; ++dots)
                    if (current == kGrey + "Loading" + wxString('.', dots)) {
                        m_display->setEmptyText(kGrey + "Loading" + wxString('.', m_dots));
                        break;
                    }
            }
            return;
        }
        // Stopped before the build, so that an exception from populate is reported once and not
        // followed by another poll of the same queries.
        m_timerRefresh.Stop();
        populate(done);
    } catch (const std::exception& e) {
        showException(wxString::FromUTF8(e.what()));
    } catch (...) {
        showException("Unknown exception occurred.");
    }
}

void QueryDisplayCtrl::btnExd(wxCommandEvent&)
{
    CtrlExpandWindow::open(m_title, nullptr, nullptr, m_display);
}

// ---------------------------------------------------------------------------
// Building the display
// ---------------------------------------------------------------------------

void QueryDisplayCtrl::populate(Array<SmartPointer<Query>> queries)
{
    const double start = Profiler::time();
    m_display->clear();
    m_display->Freeze();
    try {
        // Moves each query to its first row, the one parse reads. A single query without a row
        // marks the whole display as having no data, including the values of sections that do have
        // one.
        m_noData = false;
        for (int i = 0; i < queries.getSize(); ++i)
            if (!queries.access(i)->next())
                m_noData = true;
        XPathExpression xml;
        wxString error;
        // The kept XML text is parsed afresh for every build. A failure is thrown so that the
        // handler below shows it in place of the display.
        if (!xml.load(m_definition, error))
            throw std::runtime_error(("Unable to load Query.  Reason: " + error).utf8_string());
        m_display->clearItemTypes();
        const Array<wxString> names = xml.findValues("/displaydef/itemdef/@name");
        // XPath positions count from 1 and the names array from 0, hence names.access(i - 1) for
        // itemdef[i]. The types are added before parse because the items refer to them by name.
        for (int i = 1; i <= names.getSize(); ++i) {
            const wxString at = wxString::Format("/displaydef/itemdef[%d]/@", i);
            const long size = number(xml.findValue(at + "font-size"), 12);
            const wxFont font = FontManager::inst()->getFont(
                int(size), wxFONTFAMILY_DEFAULT,
                xml.findValue(at + "font-italic") == "true" ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL,
                xml.findValue(at + "font-bold") == "true" ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL,
                xml.findValue(at + "font-under") == "true", xml.findValue(at + "font-name"));
            const wxString colour = xml.findValue(at + "color");
            m_display->addItemType(names.access(i - 1), font,
                                   wxColour(hexPair(colour, 0), hexPair(colour, 2), hexPair(colour, 4)));
        }
        parse(xml, "/displaydef", queries);
    } catch (const std::exception& e) {
        // Removes what a failed build had already added, so that no partial display stays beside
        // the message.
        m_display->clear();
        setEmptyTextError(wxString::FromUTF8(e.what()));
    }
    // The rows were read: release them.
    for (int i = 0; i < queries.getSize(); ++i)
        queries.access(i)->clear();
    // Also reached after the handler above, which does not rethrow. Freeze needs its matching
    // Thaw, or the display would stay unpainted.
    m_display->Thaw();
    m_display->layout();
    logMessage(kLog, wxString::Format("Query load time: %.04f ms", (Profiler::time() - start) * 1000.0));
    Refresh();
}

void QueryDisplayCtrl::parse(XPathExpression& document, wxString path, Array<SmartPointer<Query>> queries)
{
    // Handles the items directly under path in order and calls itself for each sizer, so the first
    // child of the second item is read at /displaydef/item[2]/item[1]. An empty type ends the
    // loop: that is the position after the last item, but also an item written without a type.
    wxString invalidText;
    wxColour invalidColour;
    if (m_noData)
        GeneralOptions::getInvalidValueText(invalidText, invalidColour);
    for (int n = 1;; ++n) {
        const wxString item = path + wxString::Format("/item[%d]", n);
        const wxString type = document.findValue(item + "/@type");
        if (type.empty())
            break;
        const long prop = number(document.findValue(item + "/@prop"), -1);
        const long border = number(document.findValue(item + "/@border"), -1);
        const int colspan = int(number(document.findValue(item + "/@colspan"), 1));
        const wxString alignText = document.findValue(item + "/@align");
        const auto align = alignText == "center" ? DisplayCtrl::align_center
                           : alignText == "right" ? DisplayCtrl::align_right
                                                  : DisplayCtrl::align_left;
        // Proportion and border are settings of the display surface, not arguments of the add
        // calls. They are saved here and put back after the item, so that its own values do not
        // reach the next sibling. A value of -1 means the attribute is absent and the current
        // setting stays.
        const int oldProp = m_display->getProportion();
        const int oldBorder = m_display->getBorder();
        if (prop != -1)
            m_display->setProportion(int(prop));
        if (border != -1)
            m_display->setBorder(int(border));

        if (type == "sizer") {
            const wxString kind = document.findValue(item + "/@szrtype");
            const int orient = document.findValue(item + "/@dir") == "horizontal" ? wxHORIZONTAL : wxVERTICAL;
            if (kind == "staticbox") {
                m_display->addStaticBoxSizer(orient, document.findValue(item + "/@text"), align, colspan);
            } else if (kind == "grid") {
                m_display->addGridSizer(int(number(document.findValue(item + "/@cols"), 0)), align, colspan);
            } else {
                // An unknown kind opens a vertical box, so the closing below
                // still pairs with an opening.
                if (kind != "box")
                    logMessage(kLog, "Unknown sizer type \"" + kind + "\": a vertical box is used.");
                m_display->addBoxSizer(kind == "box" ? orient : wxVERTICAL, align, colspan);
            }
            // The children are added between the opening and endSizer, so every branch above has
            // to open exactly one sizer.
            parse(document, item, queries);
            m_display->endSizer();
        } else if (type == "spacer") {
            m_display->addSpacer(int(number(document.findValue(item + "/@value"), 5)), colspan);
        } else if (type == "image") {
            m_display->addImage(Options::getDirectory() + "/Data/Images/" + document.findValue(item + "/@value"),
                                align, colspan);
        } else {
            wxString value = document.findValue(item + "/@value");
            // The text after "/." is an expression evaluated against the first query. It can use
            // the load parameters as strings named parm_1, parm_2 and so on, counted from 1.
            // Without queries the value stays as written.
            if (value.StartsWith("/.") && queries.getSize() > 0) {
                QE_Predicate expression(queries.access(0).get());
                for (int p = 0; p < m_parameters.getSize(); ++p) {
                    auto* variable = new QE_FunctionVariable(wxString::Format("parm_%d", p + 1));
                    variable->setValue(m_parameters.access(p), QE_Token::type_string);
                    expression.addFunction(SmartPointer<QE_Function>(variable));
                }
                value = expression.evaluate(expression.parsePredicate(value.Mid(2), true)).getValue();
            }
            if (type.StartsWith("stat")) {
                // A value without a prefix belongs to the default section and query 0. For @S:x
                // the position of S in m_sections also picks the query, which relies on the
                // queries being in section order; the second bound covers a query array shorter
                // than the section list.
                SmartPointer<Query> query = queries.getSize() > 0 ? queries.access(0) : SmartPointer<Query>();
                wxString section = m_sections.getSize() > 0 ? m_sections.access(0) : wxString();
                wxString stat = value;
                wxString named, rest;
                if (splitSection(value, named, rest)) {
                    stat = rest;
                    section = named;
                    for (int s = 0; s < m_sections.getSize() && s < queries.getSize(); ++s)
                        if (m_sections.access(s) == named) {
                            query = queries.access(s);
                            break;
                        }
                }
                // The query's columns are matched by title rather than by statistic name, and the
                // first match wins.
                const wxString title = StatManager::inst()->getStatTitle(section, stat);
                int column = -1;
                // An unknown statistic has no title, and must not match a
                // column without one.
                bool known = false;
                const Array<wxString> stats = StatManager::inst()->getStats(section);
                for (int k = 0; k < stats.getSize() && !known; ++k)
                    known = stats.access(k) == stat;
                if (!query.isNull() && known)
                    for (int k = 0; k < query->getDisplayColCount() && column == -1; ++k)
                        if (query->getDisplayColTitle(k) == title)
                            column = k;
                wxString text;
                // ERR covers an unknown statistic, a missing query and a title for which the query
                // has no column.
                if (column == -1) {
                    text = "ERR";
                } else if (document.findValue(item + "/@oppdetails") != "true") {
                    // The configured text for invalid values replaces the number, in its own
                    // colour written as two hex digits per part: 255, 0, 0 gives {CLR:ff0000}.
                    if (m_noData) {
                        text = wxString::Format("{CLR:%02x%02x%02x}%s", invalidColour.Red(), invalidColour.Green(),
                                                invalidColour.Blue(), invalidText);
                    } else {
                        text = query->getFormatted(column);
                        const wxString format = document.findValue(item + "/@format");
                        if (!format.empty())
                            text = wxArg(format, text);
                    }
                } else {
                    wxString numerator = "0", denominator = "0";
                    if (!m_noData) {
                        // For details of "12/40" the slash is at 2, so Left(2) gives 12 and Mid(3)
                        // gives 40. Without a slash both parts are empty before they are formatted
                        // as numbers.
                        const wxString details = query->getPercentDetails(column);
                        const int slash = details.Find('/');
                        numerator = slash == wxNOT_FOUND ? wxString() : details.Left(slash);
                        denominator = slash == wxNOT_FOUND ? wxString() : details.Mid(slash + 1);
                        numerator = wxFormatNumber(wxGetAsDouble(numerator, 0), 0, true);
                        denominator = wxFormatNumber(wxGetAsDouble(denominator, 0), 0, true);
                    }
                    wxString format = document.findValue(item + "/@oppformat");
                    if (format.empty())
                        format = "({1} out of {2})";
                    // The numerator is filled in first and the denominator into that result, so 12
                    // and 40 in the default format read "(12 out of 40)". Without data both are 0.
                    text = wxArg(wxArg(format, numerator), denominator);
                }
                m_display->addItem(type, text, align, colspan);
            } else {
                m_display->addItem(type, value, align, colspan);
            }
        }
        m_display->setProportion(oldProp);
        m_display->setBorder(oldBorder);
    }
}
