// The live import of files that arrive at once in a followed folder: the
// auto-import follows an empty folder, the files are moved into it together,
// and the time is taken until it has given every hand an outcome.
#include "BenchImport.h"

#include "Import/ImportAuto.h"
#include "Import/ImportOptions.h"
#include "Sites/PokerStars/PokerStarsOptions.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>

namespace {

void dropMessages(ImportAuto* autoImport)
{
    Array<wxString> texts;
    Array<ImportAuto::status_type_e> kinds;
    autoImport->getNextStatusMessages(texts, kinds);
}

} // namespace

ImportAuto* followFolder(const wxString& folder)
{
    ImportOptions::moveProcessedFiles(false);
    Array<wxString> folders;
    folders.append(folder);
    PokerStarsOptions::handHistoryDirectories(folders);
    ImportAuto* autoImport = ImportAuto::inst();
    autoImport->startImporting();
    autoImport->startImporting("PokerStars");
    for (int waited = 0; waited < 10000 && autoImport->sitesImporting() == 0; waited += 10)
        wxMilliSleep(10);
    wxMilliSleep(500);
    dropMessages(autoImport);
    return autoImport;
}

void stopFollowing(ImportAuto* autoImport)
{
    autoImport->stopImport();
    dropMessages(autoImport);
    PokerStarsOptions::handHistoryDirectories(Array<wxString>());
}

LiveFigures liveImport(const wxString& input, const wxString& work, int hands)
{
    LiveFigures figures;
    const wxString followed = work + "/followed", staged = work + "/staged";
    wxMkdir(followed);
    wxMkdir(staged);
    // Copies made beside the followed folder first, so that each file comes
    // into it whole by a rename.
    // The files of input's sub-folders come into the one followed folder,
    // each name led by its number.
    wxArrayString files, names;
    wxDir::GetAllFiles(input, &files, "*.txt");
    for (size_t i = 0; i < files.size(); ++i)
    {
        names.push_back(wxString::Format("%04d ", (int)i) + wxFileName(files[i]).GetFullName());
        if (!wxCopyFile(files[i], staged + "/" + names.back()))
        {
            fprintf(stderr, "cannot copy %s\n", (const char*)files[i].utf8_str());
            return figures;
        }
    }
    ImportAuto* autoImport = followFolder(followed);
    const auto drain = [autoImport] { dropMessages(autoImport); };
    typedef std::chrono::steady_clock Clock;
    const auto start = Clock::now();
    for (const wxString& name : names)
        wxRenameFile(staged + "/" + name, followed + "/" + name);
    // Done once every hand has an outcome; given up after a minute without
    // one more.
    int seen = -1;
    auto lastChange = Clock::now();
    for (;;)
    {
        drain();
        autoImport->getInfo(figures.imported, figures.errors, figures.duplicates);
        const int outcomes = figures.imported + figures.duplicates;
        if (outcomes >= hands)
        {
            figures.finished = true;
            break;
        }
        if (outcomes != seen)
        {
            seen = outcomes;
            lastChange = Clock::now();
        }
        else if (Clock::now() - lastChange > std::chrono::seconds(60))
            break;
        // Looked at as often as the Import window does.
        wxMilliSleep(20);
    }
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stopFollowing(autoImport);
    wxFileName::Rmdir(followed, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Rmdir(staged, wxPATH_RMDIR_RECURSIVE);
    return figures;
}
