#pragma once

// Hand-history files of the fixtures, found by folder below handhistories/.

#include "TestSupport.h"

#include "Foundation/Array.h"

#include <wx/arrstr.h>
#include <wx/dir.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace vltest {

// The files below handhistories/<folder>, the whole tree in name order, that
// match pattern ("" for all) and whose names end in none of skipSuffixes
// (the fixtures' expectation files).
inline std::vector<wxString> fixtureFiles(const std::string& folder, std::initializer_list<const char*> skipSuffixes = {},
                                          const wxString& pattern = wxEmptyString)
{
    wxArrayString found;
    wxDir::GetAllFiles(wxString::FromUTF8(fixturesDir() + "/handhistories/" + folder), &found, pattern,
                       wxDIR_FILES | wxDIR_DIRS);
    found.Sort();
    std::vector<wxString> files;
    for (const wxString& f : found) {
        bool skip = false;
        for (const char* suffix : skipSuffixes)
            skip = skip || f.EndsWith(suffix);
        if (!skip)
            files.push_back(f);
    }
    return files;
}

// The ".txt" hand histories of each folder in turn, as an import takes them.
inline Array<wxString> fixtureTextFiles(const std::vector<std::string>& folders)
{
    Array<wxString> files;
    for (const std::string& folder : folders)
        for (const wxString& f : fixtureFiles(folder, {}, "*.txt"))
            files.append(f);
    return files;
}

} // namespace vltest
