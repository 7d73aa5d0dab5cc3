// The database of imported PokerStars fixture hands with a Full Tilt cash
// file imported as well, shared by the backup and restore tests.
#pragma once

#include "ImportedStarsHands.h"
#include "ManualImportRun.h"

#include "Import/ImportManual.h"

#include <string>

namespace backuptest {

// Null with why when the import failed.
inline vltest::PgTestDatabase* starsAndTiltHands(std::string& why)
{
    vltest::PgTestDatabase* source = vltest::ImportedStarsHands::get(why);
    if (!source)
        return nullptr;
    const std::string fullTilt = "SELECT count(*) FROM holdem_hand_summary h JOIN lookup_sites s ON "
                                 "s.id_site=h.id_site WHERE s.site_name ILIKE 'Full%'";
    if (source->scalar(fullTilt) == "0") {
        Array<wxString> files;
        files.append(wxString::FromUTF8(vltest::fixturesDir() +
                                        "/handhistories/cash/FTP/Flop/LHE-9max-USD-1-2.201012.Button.Player4.Sitting.out.txt"));
        if (ImportManual::inst()->startImportingFiles(files, false) != wxOK || !vltest::waitForManualImport(600000) ||
            source->scalar(fullTilt) == "0") {
            why = "the Full Tilt fixture was not imported";
            return nullptr;
        }
    }
    return source;
}

} // namespace backuptest
