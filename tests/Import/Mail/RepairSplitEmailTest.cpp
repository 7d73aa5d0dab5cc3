// The repair of hand-history lines that a mail transport wrapped: on the
// body of a plain-text part, and on a part, which only that kind of part
// gets.
#include "TestSupport.h"

#include "Import/ImportManual.h"
#include "Import/Mail.h"

namespace {

// A header line cut before its time (2009/05/05 and "\r").
const std::string kHeader = "PokerStars Game #27853541: Hold'em No Limit ($1/$2) 2009/05/05\r";
const std::string kWrapped = kHeader + "\n18:22:47 ET\r\nSeat 1: Hero\r\n";
const std::string kRepaired = kHeader.substr(0, kHeader.size() - 1) + " 18:22:47 ET \nSeat 1: Hero\r\n";

} // namespace

TEST(RepairSplitEmail, JoinsWrappedLinesOnlyWhereTheTextShowsSplits)
{
    ASSERT_EQ(kHeader.size(), 63u);
    struct
    {
        const char* name;
        std::string text;
        bool repaired;
        std::string after;
    } cases[] = {
        {"time joined to its date", kWrapped, true, kRepaired},
        {"a 78-character line means nothing was wrapped", kWrapped + std::string(77, 'x') + "\r\n", false,
         kWrapped + std::string(77, 'x') + "\r\n"},
        {"no date tail, no repair", "Seat 1: Hero ($200 in chips)\r\nSeat 2: Villain\r\n", false,
         "Seat 1: Hero ($200 in chips)\r\nSeat 2: Villain\r\n"},
        // A word with no blank continues the line before it.
        {"a wrapped word rejoins its line",
         kHeader + "\n18:22:47 ET\r\nTable 'Alcyone III' 9-max Seat #4 is the button and the name\r\n"
                   "IsAVeryLongName_without_blanks\r\n",
         true,
         kHeader.substr(0, kHeader.size() - 1) +
             " 18:22:47 ET \nTable 'Alcyone III' 9-max Seat #4 is the button and the name "
             "IsAVeryLongName_without_blanks\r\n"},
        // The last line has nothing to join: the text stays as it is.
        {"a date tail on the last line", "Seat 1: Hero\r\n" + kHeader, false, "Seat 1: Hero\r\n" + kHeader},
        // A line beginning with "#" loses its carriage returns instead.
        {"a joined line beginning with #", "#" + kHeader.substr(1) + "\n18:22:47 ET\r\n", true,
         "#" + kHeader.substr(1, kHeader.size() - 2) + "18:22:47 ET\n"},
    };
    for (const auto& c : cases) {
        wxString text = wxString::FromUTF8(c.text);
        EXPECT_EQ(ImportManual::RepairSplitEmail(text), c.repaired) << c.name;
        EXPECT_EQ(text.utf8_string(), c.after) << c.name;
    }
}

// A part gets the repair only when it is plain text sent as it is: an
// encoded or HTML part keeps its body, whatever its lines look like.
TEST(RepairSplitEmail, OnlyAPlainTextPartIsRepaired)
{
    const std::string flowedBody = "Seat 1: Hero ($200 \r\nin chips)\r\n";
    struct
    {
        const char* headers;
        std::string body;
        bool repaired;
        std::string after;
    } cases[] = {
        {"", kWrapped, true, kRepaired},
        {"Content-Type: TEXT/PLAIN; charset=utf-8\r\nContent-Transfer-Encoding: 7bit\r\n", kWrapped, true,
         kRepaired},
        {"Content-Type: text/plain\r\nContent-Transfer-Encoding: quoted-printable\r\n", kWrapped, false, kWrapped},
        {"Content-Type: text/plain; name=h.txt\r\nContent-Transfer-Encoding: base64\r\n", kWrapped, false,
         kWrapped},
        {"Content-Type: text/html\r\n", kWrapped, false, kWrapped},
        // format=flowed lines are joined even when nothing else is repaired.
        {"Content-Type: text/plain; format=flowed\r\n", flowedBody, false, "Seat 1: Hero ($200 in chips)\r\n"},
        {"Content-Type: text/plain; format=fixed\r\n", flowedBody, false, flowedBody},
    };
    for (const auto& c : cases) {
        Section part(wxString::FromUTF8(std::string(c.headers) + "X-Part: 1\r\n\r\n" + c.body));
        EXPECT_EQ(ImportManual::RepairSplitEmail(part), c.repaired) << c.headers;
        EXPECT_EQ(part.getBody().utf8_string(), c.after) << c.headers;
    }
}
