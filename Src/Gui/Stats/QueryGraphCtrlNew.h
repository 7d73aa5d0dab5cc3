// The line graph of the graphs tab. Unlike the grid controls it defines its
// own report: from the chosen x-axis kind and the statistics placed on one
// or more y axes it adds hidden auxiliary columns and statistics to the
// statistics store, defines a hidden report named after the control (and a
// second one for the information box), binds both and turns their rows into
// series with optional running sums and moving averages.
//
// Calling order: clear, setXAxis, m_winnings, setInfoStats, addYAxis and
// addYAxisStat per axis (setOwnRateStats with converted parts), setTitle,
// createQuery, then load.
#pragma once

#include "Foundation/Array.h"
#include "Gui/Stats/QueryCtrlBase.h"

#include <wx/colour.h>

class GraphCtrl;

class QueryGraphCtrlNew : public QueryCtrlBase
{
public:
    enum xaxis_e
    {
        xaxis_hands = 0,
        xaxis_dates = 1,
        xaxis_months = 2,
        // Sessions in cash graphs, tournaments in tournament graphs.
        xaxis_sessions = 3
    };
    enum yaxis_fmt_e
    {
        yaxis_fmt_number = 0,
        yaxis_fmt_money = 1
    };
    struct yaxis
    {
        wxString title;
        yaxis_fmt_e fmt = yaxis_fmt_number;
        double min = -1.0;
        double max = -1.0;
        Array<int> ma;
        Array<bool> sum;
        Array<wxString> stats;
        Array<wxColour> colours;
        // Per statistic, the statistic of the part of its amounts that is
        // in the display currency already (empty for none): added to the
        // series, and on a guarded money axis drawn in the display
        // currency's line whatever the rows' currencies (see
        // setOwnRateStats).
        Array<wxString> converted;
    };

    // Only the first this many series can be drawn as moving averages.
    static constexpr int kMaxAveraged = 6;
    // The money lines of a cash graph and the prizes of a tournament graph
    // are never one sum of several currencies: when the rows hold more than
    // one currency and one of them has no stored rate (play money never has
    // one), each such line is drawn once per currency, named after it (the
    // currencies with a stored rate together, converted to the display
    // currency). Where a row itself holds such a sum, the lines are not
    // drawn and their legend says so with this word, as the reports show
    // such a total. The money axis, the legend and a title holding
    // kCurrencyMark name the currency each line is in.
    static constexpr int kCurrencyColumns = 3;
    static const char* const kMixed;
    // Where the title names the money lines' currencies.
    static const char* const kCurrencyMark;

    QueryGraphCtrlNew(wxWindow* parent, int id, wxString name, wxString game, wxString kind);
    ~QueryGraphCtrlNew() override;

    void setXAxis(xaxis_e axis);
    int addYAxis(wxString title, yaxis_fmt_e fmt, double min, double max);
    void addYAxisStat(int axis, wxString stat, wxColour colour, int ma, bool sum, wxString converted = wxString());
    // The statistics that count a row's hands with an exchange rate of their
    // own and those without, for the statistics with a converted part: a row
    // whose hands all have one adds to such a series in the display
    // currency's line only. Without them a converted part is added to its
    // series as it stands.
    void setOwnRateStats(const wxString& rated, const wxString& unrated);
    void setInfoStats(Array<wxString> stats);
    void setTitle(wxString title);
    void setEmptyText(wxString text) override;
    wxString getEmptyText() override;
    void resetControl(bool keepSetup) override;
    void populate(Array<SmartPointer<Query>> queries) override;
    void createQuery();

    // The report's name, section and statistics of the last createQuery.
    wxString getReportName() const { return m_reportName; }
    wxString getReportSection() const { return m_reportSection; }
    Array<wxString> getReportStats() const { return m_reportStats; }
    Array<yaxis> getYAxes() { return m_yaxes; }
    Array<wxString> getInfoStats() const { return m_infoStats; }

    // The graph; the graphs tab sets its legend directly.
    GraphCtrl* m_graph = nullptr;
    // The graphs tab's "Winnings in:" index; a tournament graph is in prizes
    // at 2.
    int m_winnings = 0;

private:
    // Completes the section and gives the x title, the order statistics
    // (comma-separated) and the x statistics of the x-axis kind, adding the
    // auxiliary definitions it needs.
    void cq_prepXAxis(const wxString& prefix, wxString& xTitle, wxString& section, wxString& orderStats,
                      wxString& grouping, Array<wxString>& xStats);

    // True when the series of a money axis are guarded by the currencies of
    // the rows (cash graphs, tournament graphs in prizes): createQuery then
    // adds the currency columns after the y statistics.
    bool guardsCurrencies() const;

    wxString m_game;
    wxString m_kind;
    xaxis_e m_xaxis = xaxis_hands;
    bool m_hasXLabel = false;
    Array<yaxis> m_yaxes;
    Array<wxString> m_infoStats;
    int m_grouped = 0;
    // The currency columns of the last createQuery (0 or kCurrencyColumns),
    // and the converted statistics' columns that follow them.
    int m_currencyColumns = 0;
    int m_convertedColumns = 0;
    // The statistics of setOwnRateStats, and whether the last createQuery
    // added their columns (after the converted ones).
    wxString m_ownRateStats[2];
    bool m_rateCounts = false;
    // The display currency at the last createQuery: the name of the line
    // of the rows whose amounts convert at the stored rates.
    wxString m_displayCurrency;
    // The title as given, kCurrencyMark still in it.
    wxString m_title;
    wxString m_reportName;
    wxString m_reportSection;
    Array<wxString> m_reportStats;
    wxCriticalSection m_lock;
};
