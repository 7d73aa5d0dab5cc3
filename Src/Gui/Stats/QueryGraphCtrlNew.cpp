#include "Gui/Stats/QueryGraphCtrlNew.h"

#include "Query/QueryManager.h"
#include "Foundation/Log.h"
#include "Foundation/NumberUtil.h"
#include "Foundation/TextUtil.h"
#include "Gui/Controls/Chart.h"
#include "Gui/Controls/GraphCtrl.h"
#include "Statistics/StatManager.h"
#include "Tournaments/CurrencyManager.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// Every control gets a report of its own; the number is unique in the
// process (an address printed in eight digits is not, on 64 bits).
std::atomic<unsigned> g_nextControl{1};

// A tournament graph in prizes reads the tournament section.
bool inPrizes(const wxString& kind, int winnings)
{
    return kind == "Tournament" && winnings == 2;
}

const wxString kMonthYearFormat =
    "format('{1}\n{2}', lookup_from_id(__gph__date_played_month, 'month'), "
    "format_number(__gph__date_played_year, 0, false, false) )";

// The rows' currency columns, as the reports' "mixed" rule reads them: the
// limits' currencies of cash rows, the tournaments' of prizes.
using CurrencyStats = const char* const[QueryGraphCtrlNew::kCurrencyColumns][2];
CurrencyStats kCashCurrencyStats = {{"__gph__currency_lo", "limit_currency_lo"},
                                    {"__gph__currency_hi", "limit_currency_hi"},
                                    {"__gph__rate_missing", "flg_rate_missing"}};
CurrencyStats kPrizeCurrencyStats = {{"__gph__currency_lo", "tourney_currency_lo"},
                                     {"__gph__currency_hi", "tourney_currency_hi"},
                                     {"__gph__rate_missing", "flg_rate_missing"}};

// The title's and the money axis' words for lines that are in no one
// currency (rows that each add currencies without a rate).
const char* const kSeveralCurrencies = "several currencies";

// A line's currency as its title and legend name it: rows of no known
// currency (a tournament whose files named none) are a currency of their
// own, without a rate.
wxString currencyName(const wxString& code)
{
    return code.empty() ? wxString("unknown currency") : code;
}

wxString joined(const std::vector<wxString>& items)
{
    wxString text;
    for (const wxString& item : items)
        text += (text.empty() ? "" : ", ") + currencyName(item);
    return text;
}

} // namespace

const char* const QueryGraphCtrlNew::kMixed = "mixed";
const char* const QueryGraphCtrlNew::kCurrencyMark = "{currency}";

QueryGraphCtrlNew::QueryGraphCtrlNew(wxWindow* parent, int id, wxString name, wxString game, wxString kind)
    : QueryCtrlBase(parent, id, name), m_game(game), m_kind(kind)
{
    m_graph = new GraphCtrl(this, -1);
    setMainControl(m_graph);
    m_reportName = wxString::Format("_qd_QueryGraphCtrlNew_%08x", g_nextControl++);
}

QueryGraphCtrlNew::~QueryGraphCtrlNew()
{
    // The populate uses this control's members: it must end first.
    stopAll();
}

void QueryGraphCtrlNew::setXAxis(xaxis_e axis)
{
    wxCriticalSectionLocker lock(m_lock);
    m_xaxis = axis;
}

int QueryGraphCtrlNew::addYAxis(wxString title, yaxis_fmt_e fmt, double min, double max)
{
    wxCriticalSectionLocker lock(m_lock);
    yaxis axis;
    axis.title = title;
    axis.fmt = fmt;
    axis.min = min;
    axis.max = max;
    m_yaxes.append(axis);
    return m_yaxes.getSize() - 1;
}

void QueryGraphCtrlNew::addYAxisStat(int axis, wxString stat, wxColour colour, int ma, bool sum, wxString converted)
{
    wxCriticalSectionLocker lock(m_lock);
    if (axis < 0 || axis >= m_yaxes.getSize()) {
        logMessage("QueryGraphCtrlNew (Error)", "Attempting to access an invalid axis");
        return;
    }
    yaxis& y = m_yaxes.access(axis);
    y.stats.append(stat);
    y.colours.append(colour);
    y.ma.append(ma);
    y.sum.append(sum);
    y.converted.append(converted);
}

void QueryGraphCtrlNew::setOwnRateStats(const wxString& rated, const wxString& unrated)
{
    wxCriticalSectionLocker lock(m_lock);
    m_ownRateStats[0] = rated;
    m_ownRateStats[1] = unrated;
}

void QueryGraphCtrlNew::setInfoStats(Array<wxString> stats)
{
    wxCriticalSectionLocker lock(m_lock);
    m_infoStats = stats.copy();
}

void QueryGraphCtrlNew::setTitle(wxString title)
{
    wxCriticalSectionLocker lock(m_lock);
    m_title = title;
    // Until the rows tell the lines' currencies: the display currency.
    m_graph->setTitle(wxReplace(title, kCurrencyMark, CurrencyManager::m_inst.getGlobalCurrency()));
}

void QueryGraphCtrlNew::setEmptyText(wxString text)
{
    wxCriticalSectionLocker lock(m_lock);
    m_graph->setEmptyText(text);
}

wxString QueryGraphCtrlNew::getEmptyText()
{
    wxCriticalSectionLocker lock(m_lock);
    return m_graph->getEmptyText();
}

void QueryGraphCtrlNew::resetControl(bool keepSetup)
{
    wxCriticalSectionLocker lock(m_lock);
    m_graph->clear();
    if (!keepSetup) {
        // The title names the player shown: a cleared graph names nobody.
        m_title.clear();
        m_graph->setTitle(wxEmptyString);
        m_yaxes = Array<yaxis>();
        m_infoStats = Array<wxString>();
        m_ownRateStats[0].clear();
        m_ownRateStats[1].clear();
    }
}

// ---------------------------------------------------------------------------
// The report
// ---------------------------------------------------------------------------

void QueryGraphCtrlNew::cq_prepXAxis(const wxString& prefix, wxString& xTitle, wxString& section,
                                     wxString& orderStats, wxString&, Array<wxString>& xStats)
{
    StatManager* stats = StatManager::inst();
    auto column = [&](const wxString& name, const wxString& expression) {
        stats->addColumn(section, name, wxArg(expression, prefix), true, "count", "", false, true);
    };
    auto stat = [&](const wxString& name, const wxString& title, const wxString& value, const wxString& format) {
        stats->addStat(section, name, "", title, value, format, "", 0, 0, false, true);
    };
    const bool prizes = inPrizes(m_kind, m_winnings);
    const bool tournament = m_kind == "Tournament";
    m_grouped = 0;
    switch (m_xaxis) {
    case xaxis_hands:
        section += "Hand";
        xTitle = "Hands Played";
        // Ordered by date, then by hand: ordering by a grouping column groups
        // the report by it, so hands played at the same second stay points
        // of their own instead of merging into one.
        orderStats = "Date,__gph__hand";
        column("__gph__id_hand", "{1}hand_player_statistics.id_hand");
        stat("__gph__hand", "Hand", "__gph__id_hand", "");
        break;
    case xaxis_dates:
        section += prizes ? "Tournaments" : "Player Statistics";
        xTitle = "Dates Played";
        orderStats = prizes ? "_DateGraph" : "_Date";
        xStats.append(orderStats);
        break;
    case xaxis_months: {
        section += prizes ? "Tournaments" : "Player Statistics";
        xTitle = "Months Played";
        orderStats = "__gph__dpmoyear";
        const wxString date =
            prizes ? "datefix_fromutc[{1}results.date_end]" : "datefix_fromutc[{1}hand_player_statistics.date_played]";
        column("__gph__date_played_month", "dateextract_month[" + date + "]");
        column("__gph__date_played_year", "dateextract_year[" + date + "]");
        // No placeholder in this one: added as it stands.
        stats->addColumn(section, "__gph__date_played_moyear",
                         "(__gph__date_played_year * 100) + __gph__date_played_month", true, "count", "", false,
                         true);
        stat("__gph__dpmoyear", "Month and Year Played", "__gph__date_played_moyear", kMonthYearFormat);
        xStats.append("__gph__dpmoyear");
        break;
    }
    case xaxis_sessions:
        m_grouped = 1;
        if (!tournament) {
            section += "Player Statistics";
            xTitle = "Sessions Played";
            orderStats = "__gph__session_date,__gph__session";
            column("__gph__id_session", "{1}hand_player_statistics.id_session");
            stat("__gph__session", "Session", "__gph__id_session", "");
            column("__gph__session_date", "{1}table_session_summary.date_start");
            stat("__gph__session_date", "Session Date", "__gph__session_date", "");
            xStats.append("__gph__session");
            xStats.append("__gph__session_date");
        } else {
            section += prizes ? "Tournaments" : "Player Statistics";
            xTitle = "Tournaments Played";
            orderStats = "__gph__tourney_date,__gph__tourney";
            column("__gph__id_tourney", prizes ? "{1}results.id_tourney" : "{1}hand_player_statistics.id_tourney");
            stat("__gph__tourney", "Session", "__gph__id_tourney", "");
            column("__gph__tourney_date", prizes ? "{1}results.date_start" : "{1}summary.date_start");
            stat("__gph__tourney_date", "Session Date", "__gph__tourney_date", "");
            xStats.append("__gph__tourney");
            xStats.append("__gph__tourney_date");
        }
        break;
    }
}

bool QueryGraphCtrlNew::guardsCurrencies() const
{
    if (m_kind != "Cash" && !inPrizes(m_kind, m_winnings))
        return false;
    for (int a = 0; a < m_yaxes.getSize(); ++a)
        if (m_yaxes.access(a).fmt == yaxis_fmt_money && m_yaxes.access(a).stats.getSize() > 0)
            return true;
    return false;
}

void QueryGraphCtrlNew::createQuery()
{
    wxCriticalSectionLocker lock(m_lock);
    const wxString base = m_game + " " + m_kind + " ";
    const wxString prefix = (m_kind == "Tournament" ? "tourney_" : "") + m_game.Lower() + "_";
    wxString section = base;
    wxString xTitle, orderStats, grouping;
    Array<wxString> xStats;
    cq_prepXAxis(prefix, xTitle, section, orderStats, grouping, xStats);
    m_graph->setXAxis(xTitle);
    m_hasXLabel = xStats.getSize() > 0;

    Array<wxString> reportStats;
    for (int a = 0; a < m_yaxes.getSize(); ++a)
        for (int k = 0; k < m_yaxes.access(a).stats.getSize(); ++k)
            reportStats.append(m_yaxes.access(a).stats.access(k));
    StatManager* stats = StatManager::inst();
    m_currencyColumns = 0;
    if (guardsCurrencies()) {
        for (const auto& currency : m_kind == "Cash" ? kCashCurrencyStats : kPrizeCurrencyStats) {
            stats->addStat(section, currency[0], "", currency[0], currency[1], "", "", 0, 0, false, true);
            reportStats.append(currency[0]);
        }
        m_currencyColumns = kCurrencyColumns;
        m_displayCurrency = CurrencyManager::m_inst.getGlobalCurrency();
    }
    m_convertedColumns = 0;
    for (int a = 0; a < m_yaxes.getSize(); ++a)
        for (int k = 0; k < m_yaxes.access(a).converted.getSize(); ++k)
            if (!m_yaxes.access(a).converted.access(k).empty()) {
                reportStats.append(m_yaxes.access(a).converted.access(k));
                ++m_convertedColumns;
            }
    m_rateCounts = m_convertedColumns > 0 && !m_ownRateStats[0].empty();
    if (m_rateCounts) {
        for (const wxString& count : m_ownRateStats)
            reportStats.append(count);
        m_convertedColumns += 2;
    }
    for (int i = 0; i < xStats.getSize(); ++i)
        reportStats.append(xStats.access(i));

    Array<StatManager::st_override> overrides;
    if (!orderStats.empty()) {
        wxString order;
        const Array<wxString> names = wxTokenize(orderStats, ",", false);
        for (int i = 0; i < names.getSize(); ++i)
            order += stats->getStatValue(section, names.access(i)) + "=asc;";
        overrides.append(StatManager::st_override{"orderby", order});
    }
    const Array<wxString> noFilters;
    const Array<StatManager::st_orderby> noOrder;
    stats->remReport(section, m_reportName);
    stats->addReport(section, m_reportName, "", reportStats, noFilters, true, noOrder, overrides, false, "", false);
    Array<wxString> queryNames;
    queryNames.append(section + "/" + m_reportName);
    QueryManager::inst()->clearQuery(queryNames.access(0));

    if (m_infoStats.getSize() > 0) {
        const wxString infoSection = base + (m_kind == "Tournament" ? "Tournaments" : "Player Statistics");
        const wxString infoName = m_reportName + "_info";
        stats->remReport(infoSection, infoName);
        stats->addReport(infoSection, infoName, "", m_infoStats, noFilters, true, noOrder,
                         Array<StatManager::st_override>(), false, "", false);
        queryNames.append(infoSection + "/" + infoName);
        QueryManager::inst()->clearQuery(queryNames.access(1));
    }
    m_reportSection = section;
    m_reportStats = reportStats;
    wxString err;
    setQueries(queryNames, err);
}

// ---------------------------------------------------------------------------
// Filling (on the worker)
// ---------------------------------------------------------------------------

void QueryGraphCtrlNew::populate(Array<SmartPointer<Query>> queries)
{
    m_graph->clear();
    if (queries.getSize() == 0 || queries.access(0).isNull() || queries.access(0)->getResultSet().isNull()) {
        setEmptyTextError("Query does not have a result set.");
        return;
    }
    m_graph->setPopulating(true);
    Query* q = queries.access(0).get();
    const int rows = q->getResultSet()->getRowCount();
    const int columns = q->getDisplayColCount();
    // The rows' currency columns follow the series, the converted columns
    // follow them.
    const int series =
        std::max(columns - m_grouped - (m_hasXLabel ? 1 : 0) - m_currencyColumns - m_convertedColumns, 0);
    const bool guarded = m_currencyColumns > 0 && columns >= series + m_currencyColumns;

    // Series s belongs to axis axisOf[s], statistic statOf[s] of that axis;
    // its converted part is in column convertedOf[s] (-1: none). The counts
    // of the rows' hands with and without a rate of their own follow.
    std::vector<int> axisOf, statOf, convertedOf;
    int nextConverted = series + m_currencyColumns;
    for (int a = 0; a < m_yaxes.getSize(); ++a)
        for (int k = 0; k < m_yaxes.access(a).stats.getSize(); ++k) {
            axisOf.push_back(a);
            statOf.push_back(k);
            const bool has = k < m_yaxes.access(a).converted.getSize() && !m_yaxes.access(a).converted.access(k).empty();
            convertedOf.push_back(has && nextConverted < columns ? nextConverted : -1);
            if (has)
                ++nextConverted;
        }
    // Without the counts a converted part cannot be placed: it is added to
    // its series.
    const int ratedColumn = m_rateCounts && nextConverted + 1 < columns ? nextConverted : -1;
    const int described = std::min<int>(series, int(axisOf.size()));
    auto onMoneyAxis = [&](int s) { return guarded && m_yaxes.access(axisOf[size_t(s)]).fmt == yaxis_fmt_money; };

    // Every row is read before a point is drawn: only then is it known
    // whether the money series hold a currency without a rate together
    // with another, and so must be drawn one line per currency.
    std::vector<wxString> labels;
    std::vector<std::vector<double>> values(static_cast<size_t>(described));
    // The part of each value of a money series that is in the display
    // currency whatever the row's currency (0 where there is none, or where
    // it is added to the value).
    std::vector<std::vector<double>> converted(static_cast<size_t>(described));
    // Whether a row holds hands at a rate of their own, and hands without.
    std::vector<bool> rowRated, rowUnrated;
    bool convertedSeen = false;
    // The currency of each row, as its money line's name: the display
    // currency for a row whose amounts all convert at the stored rates.
    std::vector<wxString> rowCurrency;
    wxString currencyLo, currencyHi;
    bool currencySeen = false;
    bool rateMissing = false;
    // A row that itself adds a currency without a rate to another (a day
    // of dollar and play-money hands) cannot be split.
    bool rowsMix = false;
    bool cancelled = false;
    for (int r = 0; q->next(); ++r) {
        if (shouldCancelPopulate()) {
            q->reset();
            cancelled = true;
            break;
        }
        if (!m_hasXLabel || m_xaxis == xaxis_sessions)
            labels.push_back(wxFormatNumber(r + 1, 0, true));
        else
            labels.push_back(q->getFormatted(columns - 1 - m_grouped));
        if (guarded) {
            // An empty code (a fixed-width column holds blanks) is no known
            // currency: a currency of its own.
            const wxString lo = vlxTrimmed(q->getString(series)), hi = vlxTrimmed(q->getString(series + 1));
            if (!currencySeen || lo < currencyLo)
                currencyLo = lo;
            if (!currencySeen || hi > currencyHi)
                currencyHi = hi;
            currencySeen = true;
            // The flag as its text: the value of a column without a format
            // is not read as a number.
            double flag = 0;
            const bool missing = q->getString(series + 2).ToCDouble(&flag) && flag != 0;
            rateMissing = rateMissing || missing;
            rowsMix = rowsMix || (missing && lo != hi);
            rowCurrency.push_back(missing ? lo : m_displayCurrency);
        }
        // Counts as their texts, as the flag above.
        double rated = 0, unrated = 1;
        if (ratedColumn >= 0 && (!q->getString(ratedColumn).ToCDouble(&rated) ||
                                 !q->getString(ratedColumn + 1).ToCDouble(&unrated))) {
            rated = 0;
            unrated = 1;
        }
        rowRated.push_back(rated > 0);
        rowUnrated.push_back(unrated > 0);
        for (int s = 0; s < described; ++s) {
            double value = q->getDouble(s);
            const double inDisplay = convertedOf[size_t(s)] >= 0 ? q->getDouble(convertedOf[size_t(s)]) : 0.0;
            if (onMoneyAxis(s) && ratedColumn >= 0) {
                convertedSeen = convertedSeen || (convertedOf[size_t(s)] >= 0 && rated > 0);
                converted[size_t(s)].push_back(inDisplay);
            } else {
                value += inDisplay;
                converted[size_t(s)].push_back(0.0);
            }
            values[size_t(s)].push_back(value);
        }
    }
    const int read = int(labels.size());

    // Several currencies, one without a rate: such a sum has no meaning.
    // Each currency gets a line of its own (the ones with a stored rate
    // together, converted), unless a row already holds such a sum: then
    // the money series stay empty and say why.
    // Converted parts are in the display currency: another currency of the
    // money lines.
    const bool mixed = rateMissing && (currencyLo != currencyHi || (convertedSeen && currencyLo != m_displayCurrency));
    const bool split = mixed && !rowsMix;
    std::vector<wxString> currencies;
    if (split) {
        if (convertedSeen)
            currencies.push_back(m_displayCurrency);
        for (const wxString& c : rowCurrency)
            if (std::find(currencies.begin(), currencies.end(), c) == currencies.end())
                currencies.push_back(c);
        std::sort(currencies.begin(), currencies.end(), [&](const wxString& a, const wxString& b) {
            if ((a == m_displayCurrency) != (b == m_displayCurrency))
                return a == m_displayCurrency;
            return a < b;
        });
    }

    // What the money lines are in: each currency of a split; else the one
    // currency without a rate that every row is in, or the display currency
    // where every row converts; none where the rows mix.
    std::vector<wxString> moneyIn;
    if (split)
        moneyIn = currencies;
    else if (!mixed)
        moneyIn.push_back(rateMissing ? currencyLo : m_displayCurrency);
    const wxString moneyName = moneyIn.empty() ? wxString(kSeveralCurrencies) : joined(moneyIn);
    if (guarded && !m_title.empty())
        m_graph->setTitle(wxReplace(m_title, kCurrencyMark, moneyName));

    // A guarded money axis is titled with its lines' currencies and writes
    // the sign of the one it holds, none over several.
    for (int i = 0; i < m_yaxes.getSize(); ++i) {
        const yaxis& y = m_yaxes.access(i);
        const wxString fmt = y.fmt == yaxis_fmt_number ? "number" : y.fmt == yaxis_fmt_money ? "money" : "";
        if (guarded && y.fmt == yaxis_fmt_money)
            m_graph->setYAxis(moneyName, fmt, y.min, y.max, i,
                              moneyIn.size() == 1 ? CurrencyManager::m_inst.getSymbol(moneyIn[0]) : wxString());
        else
            m_graph->setYAxis(y.title, fmt, y.min, y.max, i);
    }

    // The lines drawn: a series, or a series over the rows of one currency.
    struct Drawn
    {
        int series;
        int currency; // -1: every row
    };
    // Whether row r adds to series s in its own currency's line (a series
    // with a converted part: with hands that have no rate of their own), and
    // in the display currency's line for its converted part.
    auto ownPart = [&](int s, int r) { return convertedOf[size_t(s)] < 0 || rowUnrated[size_t(r)]; };
    auto adds = [&](int s, int c, int r) {
        const wxString& currency = currencies[size_t(c)];
        return (ownPart(s, r) && rowCurrency[size_t(r)] == currency) ||
               (currency == m_displayCurrency && convertedOf[size_t(s)] >= 0 && rowRated[size_t(r)]);
    };
    std::vector<Drawn> drawn;
    for (int s = 0; s < described; ++s) {
        if (onMoneyAxis(s) && split) {
            // A currency's line of a series that has rows in it.
            for (int c = 0; c < int(currencies.size()); ++c)
                for (int r = 0; r < read; ++r)
                    if (adds(s, c, r)) {
                        drawn.push_back(Drawn{s, c});
                        break;
                    }
        } else {
            drawn.push_back(Drawn{s, -1});
        }
    }
    // Columns beyond the axes' statistics stay empty series, as before.
    m_graph->setDataPoints(int(drawn.size()) + series - described, rows);

    for (int d = 0; d < int(drawn.size()); ++d) {
        const int s = drawn[size_t(d)].series, c = drawn[size_t(d)].currency;
        const yaxis& y = m_yaxes.access(axisOf[size_t(s)]);
        const int k = statOf[size_t(s)];
        const bool money = guarded && y.fmt == yaxis_fmt_money;
        const bool blank = money && mixed && !split;
        // A series' legend: its title, then its axis' or, on a money axis,
        // the currency of its line.
        wxString title = q->getDisplayColTitle(s);
        wxString unit = y.title;
        if (money)
            unit = c >= 0 ? currencyName(currencies[size_t(c)]) : blank ? wxString() : moneyName;
        if (blank)
            title += ": " + wxString(kMixed);
        wxString suffix;
        if (!unit.empty()) {
            suffix = "\n(" + unit + ")";
            if (suffix.length() < 5)
                suffix = " (" + unit + ")";
        }
        m_graph->setDataPointDesc(d, title + suffix);
        // A currency's line keeps the series' hue, darker or lighter.
        wxColour colour = y.colours.access(k);
        if (c > 0)
            colour = colour.ChangeLightness(c % 2 == 1 ? 100 - 30 * ((c + 1) / 2) : 100 + 30 * (c / 2));
        m_graph->setDataPointColor(d, colour);

        // The running sum and the moving average over the line's own rows;
        // a sum stays level over the rows of other currencies.
        const bool sum = y.sum.access(k);
        const int ma = s < kMaxAveraged ? y.ma.access(k) : 0;
        double total = 0;
        int own = 0;
        double last = sum && ma <= 0 ? 0.0 : chart::NoValue;
        std::vector<double> history;
        for (int r = 0; r < read; ++r) {
            double v = chart::NoValue;
            if (blank) {
                v = chart::NoValue;
            } else if (c >= 0 && !adds(s, c, r)) {
                v = sum ? last : chart::NoValue;
            } else {
                if (c < 0)
                    v = values[size_t(s)][size_t(r)] + converted[size_t(s)][size_t(r)];
                else
                    v = (ownPart(s, r) && rowCurrency[size_t(r)] == currencies[size_t(c)]
                             ? values[size_t(s)][size_t(r)]
                             : 0.0) +
                        (currencies[size_t(c)] == m_displayCurrency ? converted[size_t(s)][size_t(r)] : 0.0);
                if (sum) {
                    total += v;
                    v = total;
                }
                if (ma > 0) {
                    history.push_back(v);
                    if (own < ma - 1) {
                        v = chart::NoValue;
                    } else {
                        double window = 0;
                        for (size_t i = history.size() - size_t(ma); i < history.size(); ++i)
                            window += history[i];
                        v = window / ma;
                    }
                    // Only the last window is ever read again.
                    if (history.size() > size_t(ma) * 4)
                        history.erase(history.begin(), history.end() - ma);
                }
                ++own;
                last = v;
            }
            m_graph->setDataPoint(d, r, labels[size_t(r)], v, axisOf[size_t(s)]);
        }
    }

    if (queries.getSize() > 1 && !cancelled && !shouldCancelPopulate()) {
        for (int i = 1; i < queries.getSize(); ++i) {
            Query* info = queries.access(i).get();
            if (!info)
                continue;
            while (info->next()) {
                if (shouldCancelPopulate()) {
                    info->reset();
                    break;
                }
                for (int c = 0; c < info->getDisplayColCount(); ++c) {
                    wxString text = info->getFormatted(c);
                    if (text.StartsWith("{"))
                        text = wxGetBetween(text, "}", "", 0, 0);
                    m_graph->addInfo(info->getDisplayColTitle(c), text, -1);
                }
            }
        }
        m_graph->showInfo(true);
    } else {
        m_graph->showInfo(false);
    }
    m_graph->setPopulating(false);
}
