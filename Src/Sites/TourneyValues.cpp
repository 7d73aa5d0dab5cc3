/*
 * Looks up and stores a text value per name in one settings group of the caller's file; read and
 * store both turn the name into its key with keyOf, so a stored name is found again.
 */
#include "Sites/TourneyValues.h"

#include "Foundation/Options.h"

#include <wx/filefn.h>

#include <utility>
#include <vector>

namespace {

const wxString kGroup = "TournamentValues";

const char* const kStepValues[][2] = {
    {"Step 1", "7.50"}, {"Step 2", "27"},  {"Step 3", "82"},   {"Step 4", "215"}, {"Step 5", "700"},
    {"Step 6", "2100"}, {"Step A", "2.20"}, {"Step B", "7.50"}, {"Step C", "27"},  {"Step D", "82"},
    {"Step E", "215"},  {"Step F", "700"}, {"Step G", "2100"},
};

// Names come from hand files: a separator of settings groups in one must
// not reach another group of the file.
wxString keyOf(const wxString& name)
{
    wxString key = name;
    key.Replace("/", "_");
    key.Replace("\\", "_");
    return key;
}

} // namespace

namespace tourneyvalues {

wxString read(const wxString& file, const wxString& name)
{
    std::vector<std::pair<wxString, wxString>> seeds;
    for (const auto& step : kStepValues) {
        // A step marked "Unknown" is not empty, so it keeps that mark and is not seeded.
        if (Options::getString(kGroup, step[0], "", file).empty())
            seeds.emplace_back(step[0], step[1]);
    }
    // A missing file is written even when no step needs a seed.
    if (!seeds.empty() || !wxFileExists(file))
        Options::setStrings(kGroup, seeds, file);
    const wxString value = Options::getString(kGroup, keyOf(name), "", file);
    return value == "Unknown" ? wxString() : value;
}

void store(const wxString& file, const wxString& name, const wxString& value)
{
    Options::setString(kGroup, keyOf(name), value, file);
}

} // namespace tourneyvalues
