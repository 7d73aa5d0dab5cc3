// The repair of hand-history lines that a mail transport wrapped.
#include "TestSupport.h"

#include "Import/ImportManual.h"

TEST(RepairSplitEmail, JoinsWrappedLinesOnlyWhereTheMessageShowsSplits)
{
    // A header line cut before its time (2009/05/05 and "\r").
    const std::string header = "PokerStars Game #27853541: Hold'em No Limit ($1/$2) 2009/05/05\r";
    ASSERT_EQ(header.size(), 63u);
    const std::string head = "Return-Path: <x@example.com>\r\nSubject: hands\r\n";
    struct
    {
        const char* name;
        std::string text;
        bool repaired;
        std::string after;
    } cases[] = {
        {"time joined to its date", head + header + "\n18:22:47 ET\r\nSeat 1: Hero\r\n", true,
         "Subject: hands\r\n" + header.substr(0, header.size() - 1) + " 18:22:47 ET \nSeat 1: Hero\r\n"},
        {"quoted-printable is never repaired",
         "Content-Transfer-Encoding: quoted-printable\r\n" + head + header + "\n18:22:47 ET\r\n", false,
         "Content-Transfer-Encoding: quoted-printable\r\n" + head + header + "\n18:22:47 ET\r\n"},
        {"a 78-character line means nothing was wrapped",
         head + header + "\n18:22:47 ET\r\n" + std::string(77, 'x') + "\r\n", false,
         head + header + "\n18:22:47 ET\r\n" + std::string(77, 'x') + "\r\n"},
        {"no date tail, no repair", head + "Seat 1: Hero ($200 in chips)\r\nSeat 2: Villain\r\n", false,
         head + "Seat 1: Hero ($200 in chips)\r\nSeat 2: Villain\r\n"},
        // A word with no blank continues the line before it.
        {"a wrapped word rejoins its line",
         head + header + "\n18:22:47 ET\r\nTable 'Alcyone III' 9-max Seat #4 is the button and the name\r\n"
                         "IsAVeryLongName_without_blanks\r\n",
         true,
         "Subject: hands\r\n" + header.substr(0, header.size() - 1) +
             " 18:22:47 ET \nTable 'Alcyone III' 9-max Seat #4 is the button and the name "
             "IsAVeryLongName_without_blanks\r\n"},
        // The last line has nothing to join: it is copied as it is (the
        // lines before the subject still go).
        {"a date tail on the last line", head + "Seat 1: Hero\r\n" + header, false,
         "Subject: hands\r\nSeat 1: Hero\r\n" + header},
        // A line beginning with "#" loses its carriage returns instead.
        {"a joined line beginning with #", head + "#" + header.substr(1) + "\n18:22:47 ET\r\n", true,
         "Subject: hands\r\n#" + header.substr(1, header.size() - 2) + "18:22:47 ET\n"},
    };
    for (const auto& c : cases) {
        wxString text = wxString::FromUTF8(c.text);
        EXPECT_EQ(ImportManual::RepairSplitEmail(text), c.repaired) << c.name;
        EXPECT_EQ(text.utf8_string(), c.after) << c.name;
    }

    // format=flowed lines are joined even when nothing else is repaired.
    wxString flowed = "Content-Type: text/plain; format=flowed\r\nSubject: s\r\n\r\nSeat 1: Hero ($200 \r\nin chips)\r\n";
    EXPECT_FALSE(ImportManual::RepairSplitEmail(flowed));
    EXPECT_EQ(flowed, "Content-Type: text/plain; format=flowed\r\nSubject: s\r\n\r\nSeat 1: Hero ($200 in chips)\r\n");
}
