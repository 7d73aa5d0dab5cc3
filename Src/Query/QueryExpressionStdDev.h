#pragma once

// The standard-deviation functions: the spread of a player's win rate over
// his cash sessions, read from a hidden session report run for the player.

#include "Query/QueryExpression.h"

#include <vector>

class QE_FunctionStdDevBase : public QE_Function
{
public:
    QE_FunctionStdDevBase(Query* query, const wxString& name, const wxString& syntax, const wxString& description);

    // The deviation of the rate (first statistic) weighted by the second,
    // over the player's sessions; the boolean true when the report cannot
    // be made or run, the number 0 for fewer than two sessions.
    QE_Token calculateStdDev(Array<QE_Token> args, wxString section, wxString report, Array<wxString> stats);
    // Makes the hidden report unless it exists; false when it still does
    // not exist (no customised section of that name, or the statistics
    // store could not be reached in time).
    bool createReport(wxString section, wxString report, Array<wxString> stats);
    // The session report run for the player, or null.
    SmartPointer<Query> executeReport(wxString section, wxString report, int id_player);
    void populateData(SmartPointer<Query> query, Array<double>& values, Array<double>& weights, double& mean,
                      double& summary2, int& count);
    // A number out of a display text: markup in front and "$" signs dropped.
    static double stripFormatting(wxString text);
    // sqrt(sum((value - mean)^2 x weight) / (count - 1)); 0 for fewer than
    // two values.
    static double weightedDeviation(const Array<double>& values, const Array<double>& weights, double mean);

    // How long an evaluation waits for the GUI thread to add the report.
    static int addReportTimeoutMs;

protected:
    // The section of the hidden report: Omaha's for an Omaha report.
    wxString sessionSection() const;

    Query* m_query;
};

class QE_FunctionStdDevBB100 : public QE_FunctionStdDevBase
{
public:
    explicit QE_FunctionStdDevBB100(Query* query);
    QE_Token execute(Array<QE_Token> args) override;
};

class QE_FunctionStdDevBBHr : public QE_FunctionStdDevBase
{
public:
    explicit QE_FunctionStdDevBBHr(Query* query);
    QE_Token execute(Array<QE_Token> args) override;
};

class QE_FunctionStdDevDlr100 : public QE_FunctionStdDevBase
{
public:
    explicit QE_FunctionStdDevDlr100(Query* query);
    QE_Token execute(Array<QE_Token> args) override;
};

class QE_FunctionStdDevDlrHr : public QE_FunctionStdDevBase
{
public:
    explicit QE_FunctionStdDevDlrHr(Query* query);
    QE_Token execute(Array<QE_Token> args) override;
};
