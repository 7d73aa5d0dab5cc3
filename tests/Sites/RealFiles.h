#pragma once

// Real files of a site's fixture folders through its feeder, its parser and
// the hand model: how many hands came out whole and why the others were
// refused, summed per folder.

#include "FixtureFiles.h"

#include "FullTilt/ParserEvents.h"
#include "HandModel/HandHistoryDatabase.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace vltest {

struct RealFilesOutcome
{
    int files = 0;
    int records = 0; // hand records the files hold (headers, elements)
    int hands = 0;
    std::map<std::string, int> refused; // reason -> hands
    bool operator==(const RealFilesOutcome& o) const
    {
        return files == o.files && records == o.records && hands == o.hands && refused == o.refused;
    }
};

inline std::ostream& operator<<(std::ostream& out, const RealFilesOutcome& o)
{
    out << o.files << " files, " << o.records << " records, " << o.hands << " hands";
    for (const auto& [reason, n] : o.refused)
        out << "\n  " << n << " x " << reason;
    return out;
}

inline int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Feeds one whole file to parser and adds it to got: records is how many
// hands the file holds; every one ends whole (onHand sees the hand model
// then), is refused with an error or warning, or counts as "(never ended)".
template <typename Feeder, typename Parser>
void feedRealFileTo(Parser& parser, const wxString& path, int records, RealFilesOutcome& got,
                    const std::function<void(HandHistoryDatabase&)>& onHand = {})
{
    ++got.files;
    got.records += records;
    Feeder feeder;
    HandHistoryDatabase db;
    db.listenTo(parser, false);
    ParserEvents events(parser);
    wxString err;
    ASSERT_TRUE(feeder.loadFile(path, true, err)) << err;
    int hands = 0, refused = 0;
    for (int guard = 0; guard < 1000000 && feeder.canProcessNow() && !feeder.isComplete(); ++guard) {
        feeder.process(parser);
        if (db.isHandComplete()) {
            ++hands;
            if (onHand)
                onHand(db);
        }
    }
    for (const std::string& e : events.take({"Error(", "Warning("})) {
        ++got.refused[e];
        ++refused;
    }
    EXPECT_LE(hands + refused, records) << path;
    if (hands + refused < records)
        got.refused["(never ended)"] += records - hands - refused;
    got.hands += hands;
}

// feedRealFileTo with a parser of its own.
template <typename Feeder, typename Parser>
void feedRealFile(const wxString& path, int records, RealFilesOutcome& got,
                  const std::function<void(HandHistoryDatabase&)>& onHand = {})
{
    Parser parser;
    feedRealFileTo<Feeder>(parser, path, records, got, onHand);
}

} // namespace vltest
