#pragma once

// Stand-ins for the import tests: a line parser, a writer that keeps the
// hands it was given in memory, sites and a site registry.
//
// The parser reads a tiny hand language:
//   "HAND <number> <table>"  a hand begins (cash game, Hold'em)
//   "TOURNEY <number> <table> <tourney>"  a tournament hand begins
//   "ERROR <text>" / "WARN <text>"  a parse error or warning (the hand is
//                                   left out, as the sites' parsers leave out
//                                   what they warn of)
//   "OBSERVED"  the hand is not to be stored
//   "FAIL"  the writer refuses the hand
//   ""  ends the hand in progress
// Every line goes to the hand model's raw text.

#include "TestSupport.h"

#include "Database/Connection.h"
#include "Import/AutoImporter.h"
#include "HandModel/HandHistory.h"
#include "HandModel/HandHistoryDatabase.h"
#include "Import/HandHistoryFeeder.h"
#include "Import/ImportAuto.h"
#include "Import/ImportServices.h"

#include <wx/thread.h>

#include <set>
#include <vector>

namespace vltest {

// The auto-import status texts queued so far (the queue is emptied).
inline std::vector<wxString> takeAutoImportMessages()
{
    Array<wxString> texts;
    Array<ImportAuto::status_type_e> kinds;
    ImportAuto::inst()->getNextStatusMessages(texts, kinds);
    std::vector<wxString> out;
    for (int i = 0; i < texts.getSize(); ++i)
        out.push_back(texts.access(i));
    return out;
}

class TinyParser : public HandHistory
{
public:
    explicit TinyParser(const wxString& site = "TestSite", int siteId = 900) : HandHistory("Tiny", site, siteId) {}

    void reset() override { inHand = false; }
    // Its hands end with an empty line, not with the hand model's end: only
    // one still in progress where the text ends was cut off.
    void onTextEnd() override
    {
        if (inHand)
            HandHistory::onTextEnd();
    }
    bool supportsHistory(wxString, wxString head, bool&) override { return head.StartsWith("HAND ") || head.StartsWith("TOURNEY "); }

    void nextLine(const wxString& line) override
    {
        ++lines;
        onLine(line);
        if (line.StartsWith("HAND ") || line.StartsWith("TOURNEY ")) {
            wxArrayString w = wxSplit(line, ' ');
            bool tourney = line.StartsWith("TOURNEY ");
            onHandBegin(w[1], wxDateTime::Now(), 0);
            onHandInfo("Holdem", tourney ? "Tourney" : "Cash", w.size() > 2 ? w[2] : "T", "$1/$2", tourney && w.size() > 3 ? w[3] : "", 9);
            inHand = true;
            store = true;
            fail = false;
            lost = false;
        } else if (line.StartsWith("ERROR ")) {
            onError(line.Mid(6));
            inHand = false;
        } else if (line.StartsWith("WARN ")) {
            onWarning(line.Mid(5));
            inHand = false;
        } else if (line == "OBSERVED") {
            store = false;
        } else if (line == "FAIL") {
            fail = true;
        } else if (line == "LOST") {
            lost = true;
        } else if (line.empty() && inHand) {
            inHand = false;
            ended = true;
        }
    }

    int lines = 0;
    bool inHand = false;
    bool ended = false;
    bool store = true;
    bool fail = false;
    // The server goes away while the hand is written.
    bool lost = false;
};

// The hands "written" by every TestWriter, by hand number.
inline std::set<wxString>& storedHands()
{
    static std::set<wxString> hands;
    return hands;
}
inline wxMutex& storedLock()
{
    static wxMutex lock;
    return lock;
}

class TestWriter : public ImportWriter
{
public:
    void listenTo(HandHistoryDatabase* hand, HandHistory* parser, const wxString& main, const wxString& observed) override
    {
        m_hand = hand;
        if (parser)
            m_parser = static_cast<TinyParser*>(parser);
        if (!main.empty() || mainDatabase.empty()) {
            mainDatabase = main;
            observedDatabase = observed;
        }
    }
    bool processBegin(int, wxString& err) override
    {
        if (refuseBegin) {
            err = "no database";
            return false;
        }
        return true;
    }
    int process(wxString&) override
    {
        if (!m_parser || !m_parser->ended)
            return 1;
        m_parser->ended = false;
        if (m_hand->accessHandInfo().hand_no.empty())
            return 1; // the hand was dropped
        if (!m_parser->store)
            return 6;
        if (m_parser->fail) {
            m_pending.push_back(3);
            return 1;
        }
        if (m_parser->lost) {
            (heldLoss ? m_heldLost : m_lost) = true;
            throw ConnectionLostException("Connection Lost to Database: main");
        }
        return store();
    }
    bool takeHeldLoss() override
    {
        const bool lost = m_heldLost;
        m_heldLost = false;
        return lost;
    }
    lost_hand_e lostHand() const override { return m_lost ? lostKind : lostNone; }
    int writeLostHand(wxString&) override
    {
        if (!m_lost)
            return 1;
        if (unreachableTries > 0) {
            --unreachableTries;
            throw ConnectionLostException("Connection Lost to Database: main");
        }
        m_lost = false;
        return store();
    }
    int store()
    {
        wxMutexLocker lock(storedLock());
        bool fresh = storedHands().insert(m_hand->accessHandInfo().hand_no).second;
        m_pending.push_back(fresh ? 2 : 4);
        if (fresh && !m_hand->accessHandInfo().tourney_no.empty()) {
            tourney_info t;
            t.site_id = m_hand->accessHandInfo().site_id;
            t.tourney_no = m_hand->accessHandInfo().tourney_no;
            t.game = m_hand->accessHandInfo().game;
            m_tournies.append(t);
        }
        return 1;
    }
    int checkResults(wxString& err) override
    {
        if (m_pending.empty())
            return 1;
        int r = m_pending.front();
        m_pending.erase(m_pending.begin());
        if (r == 3)
            err = "refused";
        return r;
    }
    bool isFlushed() override { return m_pending.empty(); }
    void getTournies(Array<tourney_info>& out) override
    {
        out = m_tournies;
        m_tournies = Array<tourney_info>();
    }
    bool processEnd(wxString&) override { return true; }
    int handsInDoubt() override { return doubtAtEnd; }

    static inline bool refuseBegin = false;
    // Hands whose storing the writer does not know (handsInDoubt).
    static inline int doubtAtEnd = 0;
    // A "LOST" hand takes hands held back with it (takeHeldLoss).
    static inline bool heldLoss = false;
    // What a lost connection leaves of a "LOST" hand, and how many of the
    // tries to write it again find the database still away.
    static inline lost_hand_e lostKind = lostUnstored;
    static inline int unreachableTries = 0;
    wxString mainDatabase;
    wxString observedDatabase;

private:
    HandHistoryDatabase* m_hand = nullptr;
    TinyParser* m_parser = nullptr;
    std::vector<int> m_pending;
    Array<tourney_info> m_tournies;
    bool m_lost = false;
    bool m_heldLost = false;
};

inline SmartPointer<ImportWriter> makeTestWriter(bool)
{
    return SmartPointer<ImportWriter>(new TestWriter);
}

// A writer that stores nothing: it reports every hand the hand model
// completes, telling new hands from repeated hand numbers.
class ModelWriter : public ImportWriter
{
public:
    void listenTo(HandHistoryDatabase* hand, HandHistory*, const wxString&, const wxString&) override
    {
        if (hand)
            m_hand = hand;
    }
    bool processBegin(int, wxString&) override { return true; }
    int process(wxString&) override
    {
        if (!m_hand || !m_hand->isHandComplete())
            return 1;
        if (m_hand->isTourneySummary()) {
            m_pending.push_back(5);
            return 1;
        }
        const HandHistoryDatabase::hand_info& h = m_hand->accessHandInfo();
        if (!h.should_import)
            return 6;
        wxMutexLocker lock(storedLock());
        m_pending.push_back(storedHands().insert(wxString::Format("%d:", h.site_id) + h.hand_no).second ? 2 : 4);
        return 1;
    }
    int checkResults(wxString&) override
    {
        if (m_pending.empty())
            return 1;
        int r = m_pending.front();
        m_pending.erase(m_pending.begin());
        return r;
    }
    bool isFlushed() override { return m_pending.empty(); }
    void getTournies(Array<tourney_info>&) override {}
    bool processEnd(wxString&) override { return true; }

private:
    HandHistoryDatabase* m_hand = nullptr;
    std::vector<int> m_pending;
};

inline SmartPointer<ImportWriter> makeModelWriter(bool)
{
    return SmartPointer<ImportWriter>(new ModelWriter);
}

// A feeder that converts as it reads, the way client-database feeders do:
// each "SKIP <reason>" line stands for a record it cannot convert, which
// never reaches the parser and is reported as a skipped hand. The files it
// reads are small enough to come in one chunk.
class SkippingFeeder : public HandHistoryFeederText
{
public:
    wxString readMore() override
    {
        wxString kept;
        for (const wxString& line : wxSplit(HandHistoryFeederText::readMore(), '\n', '\0')) {
            if (line.StartsWith("SKIP "))
                reportSkippedHand(line.Mid(5));
            else
                kept += line + "\n";
        }
        return kept.empty() ? kept : kept.Left(kept.length() - 1);
    }
};

// A site whose parser is TinyParser and whose feeder reads text files.
// An auto-import site whose importer finds nothing and stops quietly.
class QuietImporter : public AutoImporter
{
public:
    static SmartPointer<AutoImporter> make() { return SmartPointer<AutoImporter>(new QuietImporter); }
    int getFileCount(wxString&) override { return 0; }
    Array<wxString> getFileNames(wxString&) override { return Array<wxString>(); }
    bool load(wxString&) override { return true; }
    void stop() override {}
    void getNewFeeders(Array<SmartPointer<HandHistoryFeeder>>&) override {}
    SmartPointer<HandHistory> getHandHistory() override { return SmartPointer<HandHistory>(new TinyParser); }
};

class TestSite : public ImportSite
{
public:
    TestSite(const wxString& name, int id, SmartPointer<AutoImporter> (*importer)() = nullptr)
        : m_name(name), m_id(id), m_importer(importer)
    {
    }
    int getSiteID() override { return m_id; }
    wxString getSiteName() override { return m_name; }
    SmartPointer<HandHistory> getHandHistory() override { return SmartPointer<HandHistory>(new TinyParser(m_name, m_id)); }
    SmartPointer<HandHistoryFeeder> getHandHistoryFeeder() override
    {
        return SmartPointer<HandHistoryFeeder>(new HandHistoryFeederUTF16(false));
    }
    SmartPointer<AutoImporter> getAutoImporter() override
    {
        return m_importer ? m_importer() : SmartPointer<AutoImporter>();
    }

private:
    wxString m_name;
    int m_id;
    SmartPointer<AutoImporter> (*m_importer)();
};

class TestSites : public ImportSites
{
public:
    std::vector<ImportSite*> sites;
    ImportSite* generic = nullptr;

    int getInterfaceCount(bool withGeneric) override { return static_cast<int>(sites.size()) + (withGeneric ? 1 : 0); }
    ImportSite* getInterface(int index) override
    {
        return index < static_cast<int>(sites.size()) ? sites[index] : generic;
    }
    ImportSite* getInterface(const wxString& text, bool) override
    {
        for (ImportSite* s : sites)
            if (s->getSiteName() == text)
                return s;
        return nullptr;
    }
};

// Installs the stand-in registry and writer for the life of the object.
class ImportStandIns
{
public:
    ImportStandIns()
    {
        ImportSites::setForTests(&registry);
        ImportWriter::setFactoryForTests(&makeTestWriter);
        TestWriter::doubtAtEnd = 0;
        TestWriter::heldLoss = false;
        TestWriter::refuseBegin = false;
        TestWriter::lostKind = ImportWriter::lostUnstored;
        TestWriter::unreachableTries = 0;
        wxMutexLocker lock(storedLock());
        storedHands().clear();
    }
    ~ImportStandIns()
    {
        ImportSites::setForTests(nullptr);
        ImportWriter::setFactoryForTests(nullptr);
    }
    TestSites registry;
};

} // namespace vltest
