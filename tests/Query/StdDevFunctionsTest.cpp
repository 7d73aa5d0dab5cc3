// The standard-deviation functions: reading a session report's rows and
// summary, the weighted deviation, and the results without a report.
#include "QueryTestRows.h"

#include "FreshSettings.h"

#include "Query/QueryExpressionStdDev.h"

#include <cmath>

namespace {

class StdDevProbe : public QE_FunctionStdDevBB100
{
public:
    explicit StdDevProbe(Query* query) : QE_FunctionStdDevBB100(query) {}
};

TEST(StdDevFunctions, NumbersOutOfDisplayTexts)
{
    const struct
    {
        const char* text;
        double value;
    } cases[] = {
        {"{CLR:009900}12.5", 12.5}, {"$12.50", 12.5}, {"{CLR:AA0000}-$3.25", -3.25},
        {"{B}{CLR:AA0000}7", 7},    {"abc", 0},       {"", 0},
    };
    // Numbers are read the store's way, nudged 1e-10 away from zero so that
    // rounding for display stays on the right side.
    for (const auto& c : cases)
        EXPECT_NEAR(c.value, QE_FunctionStdDevBase::stripFormatting(c.text), 1e-9) << c.text;
}

TEST(StdDevFunctions, SessionRowsWeightedAroundTheReportSummary)
{
    // Rates 10, 20 and 30 with weights 1, 1 and 2 around the report's own
    // summary rate of 22.5: sqrt((12.5^2 + 2.5^2 + 7.5^2 x 2) / 2).
    SmartPointer<Query> report(new Query(
        "<query id='Holdem Cash Sessions/_QueryExpression-StdDevBB100'><sql><raw>x</raw>"
        "<select type='string' name='rate'/><select type='float' name='weight'/><select type='int' name='id'/></sql>"
        "<display hassummary='true'><column title='BB/100' value='rate' summaryformat=\"'{CLR:009900}$22.5'\"/>"
        "<column title='Hands/100' value='weight' summaryformat=\"'4'\"/><column title='id' value='id'/>"
        "</display></query>"));
    feed(*report, {{"$10", "1", "1"}, {"$20", "1", "2"}, {"{CLR:AA0000}30", "2", "3"}});
    StdDevProbe function(nullptr);
    Array<double> values, weights;
    double mean = 0, summary2 = 0;
    int count = 0;
    function.populateData(report, values, weights, mean, summary2, count);
    ASSERT_EQ(3, count);
    EXPECT_NEAR(10, values.access(0), 1e-9);
    EXPECT_NEAR(0, values.access(2), 1e-9) << "a text that is no number reads as 0 and still counts";
    EXPECT_NEAR(2, weights.access(2), 1e-9);
    EXPECT_NEAR(22.5, mean, 1e-9);
    EXPECT_NEAR(4, summary2, 1e-9);

    values.access(2) = 30;
    EXPECT_NEAR(11.726, QE_FunctionStdDevBase::weightedDeviation(values, weights, mean), 5e-4);
    EXPECT_NEAR(std::sqrt(137.5), QE_FunctionStdDevBase::weightedDeviation(values, weights, mean), 1e-8);
    // Fewer than two sessions: 0.
    Array<double> one;
    one.append(10);
    EXPECT_EQ(0, QE_FunctionStdDevBase::weightedDeviation(one, weights, 22.5));
}

TEST(StdDevFunctions, WithoutAQueryTheResultIsTrue)
{
    QE_Predicate predicate(nullptr);
    for (const char* name : {"stddev_bb100", "stddev_bbhr", "stddev_dlr100", "stddev_dlrhr"}) {
        const QE_Token result = predicate.evaluate(predicate.parsePredicate(wxString(name) + "(7)", true));
        EXPECT_EQ("true", result.getValue()) << name;
        EXPECT_EQ(QE_Token::type_bool, result.getType()) << name;
        EXPECT_THROW(predicate.evaluate(predicate.parsePredicate(wxString(name) + "('x')", true)), std::exception);
    }
}

} // namespace
