// Follows a session file that the test writes in pieces while the auto-import
// watches its folder, the way a poker client appends to it during play.
#pragma once

#include "TestSupport.h"

#include "Import/ImportAuto.h"

#include <wx/utils.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace vltest {

struct AutoImportCounts
{
    int imported = 0;
    int errors = 0;
    int duplicates = 0;
};

// Writes bytes up to cuts[0] to session, starts the auto-import of site, then
// appends each further piece up to the next cut once the first hand was taken.
// Waits until storedHands() reaches expected (or a bound), stops the import and
// returns its counts. The last cut must be bytes.size().
inline AutoImportCounts followSessionInPieces(const wxString& site, const std::string& session, const std::string& bytes,
                                              const std::vector<size_t>& cuts, int expected,
                                              const std::function<int()>& storedHands)
{
    auto imported = [] {
        int n = 0, e = 0, d = 0;
        ImportAuto::inst()->getInfo(n, e, d);
        return n;
    };
    writeFile(session, bytes.substr(0, cuts.front()));
    size_t written = cuts.front();
    ImportAuto* ia = ImportAuto::inst();
    ia->startImporting();
    ia->startImporting(site);
    for (size_t piece = 1; piece < cuts.size(); ++piece) {
        for (int waited = 0; waited < 20000 && imported() == 0; waited += 20)
            wxMilliSleep(20);
        wxMilliSleep(300);
        if (FILE* f = std::fopen(session.c_str(), "ab")) {
            std::fwrite(bytes.data() + written, 1, cuts[piece] - written, f);
            std::fclose(f);
        }
        written = cuts[piece];
    }
    for (int waited = 0; waited < 30000 && storedHands() < expected; waited += 50)
        wxMilliSleep(50);
    wxMilliSleep(500);
    ia->stopImport();
    AutoImportCounts counts;
    ia->getInfo(counts.imported, counts.errors, counts.duplicates);
    return counts;
}

} // namespace vltest
