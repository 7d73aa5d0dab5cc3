#include "HandHistoryDatabaseImport.h"

// Minimal forms of the writer operations that the per-database import state
// calls; the hand writer replaces them with its own.

int HandHistoryDatabaseImport::findEmptyConnection(bool)
{
    return 0;
}

wxString HandHistoryDatabaseImport::fmt(const wxDateTime& date)
{
    if (!date.IsValid())
        return "1970/01/01 00:00:00";
    wxDateTime::Tm tm = date.GetTm(wxDateTime::Local);
    return wxString::Format("%04d/%02d/%02d %02d:%02d:%02d", tm.year, (int)tm.mon + 1, (int)tm.mday, (int)tm.hour,
                            (int)tm.min, (int)tm.sec);
}
