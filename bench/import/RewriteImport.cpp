// A large followed file whose hands are all stored, then replaced by the
// client with the same hands and a few new ones after them: how long the new
// hands wait to be stored, and how long the file's read from its start takes.
#include "BenchImport.h"

#include "Import/ImportAuto.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

typedef std::chrono::steady_clock RewriteClock;

double secondsSince(RewriteClock::time_point start)
{
    return std::chrono::duration<double>(RewriteClock::now() - start).count();
}

bool writeFile(const wxString& path, const std::string& text)
{
    std::ofstream out(path.utf8_string(), std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return !out.fail();
}

// count synthetic hands of seed 999, which the database does not hold
// unless the first import's corpus had that seed, each with the blank lines
// after it.
std::vector<std::string> newHands(const wxString& work, int count)
{
    const wxString folder = work + "/rewrite-new";
    wxMkdir(folder);
    writeSyntheticCorpus(folder.utf8_string(), count, 999);
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.txt");
    files.Sort();
    const std::string mark = "PokerStars Hand #";
    std::vector<std::string> hands;
    for (const wxString& file : files) {
        const std::string text = readFileBytes(file.utf8_string());
        for (size_t at = text.find(mark); at != std::string::npos;) {
            const size_t next = text.find(mark, at + mark.size());
            std::string hand = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
            while (!hand.empty() && (hand.back() == '\n' || hand.back() == '\r'))
                hand.pop_back();
            hands.push_back(hand + "\n\n\n");
            at = next;
        }
    }
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return hands;
}

} // namespace

RewriteFigures followRewrites(const wxString& file, const wxString& work, int rounds, int appended)
{
    RewriteFigures figures;
    const wxString followed = work + "/rewritten", staged = work + "/rewritten-staged";
    wxMkdir(followed);
    wxMkdir(staged);
    const wxString name = wxFileName(file).GetFullName();
    const wxString path = followed + "/" + name, copy = staged + "/" + name;
    std::string text = readFileBytes(file.utf8_string());
    if (text.empty() || !writeFile(copy, text)) {
        fprintf(stderr, "cannot copy %s\n", (const char*)file.utf8_str());
        return figures;
    }
    ImportAuto* autoImport = followFolder(followed);
    // The last messages said, printed when a round stops without its goals.
    std::vector<wxString> last;
    const auto drain = [autoImport, &last] {
        Array<wxString> texts;
        Array<ImportAuto::status_type_e> kinds;
        autoImport->getNextStatusMessages(texts, kinds);
        for (int i = 0; i < texts.getSize(); ++i) {
            last.push_back(texts.access(i));
            if (last.size() > 8)
                last.erase(last.begin());
        }
    };

    int imported = 0, duplicates = 0, errors = 0;
    // Waits until imported and duplicates reach their goals, each time taken
    // as it is reached; given up after idle seconds without a new outcome,
    // readAgain then the time of the last one.
    const auto await = [&](RewriteClock::time_point start, int importedGoal, int duplicateGoal, double& stored,
                           double& readAgain, int idle) {
        int seen = -1;
        auto lastChange = RewriteClock::now();
        stored = readAgain = -1;
        for (;;) {
            drain();
            autoImport->getInfo(imported, errors, duplicates);
            if (stored < 0 && imported >= importedGoal)
                stored = secondsSince(start);
            if (readAgain < 0 && duplicates >= duplicateGoal)
                readAgain = secondsSince(start);
            if (stored >= 0 && readAgain >= 0)
                return true;
            if (imported + duplicates + errors != seen) {
                seen = imported + duplicates + errors;
                lastChange = RewriteClock::now();
            } else if (RewriteClock::now() - lastChange > std::chrono::seconds(idle)) {
                if (readAgain < 0)
                    readAgain = std::chrono::duration<double>(lastChange - start).count();
                return false;
            }
            // Looked at as often as the Import window does.
            wxMilliSleep(20);
        }
    };

    // The file comes whole and is read once, every hand a duplicate (but
    // those the first import refused): the read is over once no outcome
    // came for three seconds, at its last outcome.
    auto start = RewriteClock::now();
    wxRenameFile(copy, path);
    double ignored = 0;
    await(start, 0, INT_MAX, ignored, figures.firstRead, 3);
    figures.hands = duplicates;
    figures.started = duplicates > 0 && imported == 0;
    int handsInFile = figures.hands;
    const std::vector<std::string> added = newHands(work, rounds * appended);
    size_t next = 0;
    for (int round = 0; figures.started && round < rounds; ++round) {
        // The client writes the file anew, its hands and then the new ones,
        // and puts it in place of the old one.
        for (int i = 0; i < appended && next < added.size(); ++i)
            text += added[next++];
        if (!writeFile(copy, text))
            break;
        const int importedBefore = imported, duplicatesBefore = duplicates, errorsBefore = errors;
        RewriteRound r;
        start = RewriteClock::now();
        wxRenameFile(copy, path);
        r.finished = await(start, importedBefore + appended, duplicatesBefore + handsInFile, r.stored, r.readAgain, 60);
        r.imported = imported - importedBefore;
        r.duplicates = duplicates - duplicatesBefore;
        r.errors = errors - errorsBefore;
        if (!r.finished)
            for (const wxString& said : last)
                fprintf(stderr, "  said: %s\n", (const char*)said.utf8_str());
        figures.rounds.push_back(r);
        handsInFile += appended;
    }
    stopFollowing(autoImport);
    wxFileName::Rmdir(followed, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Rmdir(staged, wxPATH_RMDIR_RECURSIVE);
    return figures;
}
