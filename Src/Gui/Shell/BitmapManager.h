#pragma once

#include "Foundation/Array.h"

#include <wx/bitmap.h>
#include <wx/string.h>
#include <wx/thread.h>

// The process-wide image cache. A name is a file (absolute, or relative to
// Data/Images of the program's folder), optionally followed by a sub-rectangle
// "|x,y,w,h" and then an opacity ":percent"; each distinct name is loaded
// once and its bitmap shared. Bitmaps are made on the GUI thread only: a
// worker asking for an uncached image has it loaded there.
class BitmapManager
{
public:
    struct bitmap_info
    {
        wxString name;
        wxBitmap bitmap;
        int width = 0;
        int height = 0;
    };

    static BitmapManager* inst();

    // The bitmap for the name; wxNullBitmap when the file is missing or cannot
    // be loaded (a later request tries again). scale is unused.
    wxBitmap getBitmap(wxString name, double scale = 0);
    // Loads the name and caches it; true on success.
    bool registerBitmap(wxString name, double opacity = 0);
    // Loads every file below the folder whose name matches the wildcard;
    // files that cannot be read are skipped. Off the GUI thread the whole
    // folder is loaded by one task of the GUI thread.
    void load(const wxString& directory, const wxString& pattern);
    // The size of the named bitmap, loading it when needed; 0 x 0 when it
    // cannot be loaded. scale is unused.
    wxSize getBitmapSize(wxString name, double scale = 0);
    // The normalised form of a name.
    static wxString fmtFile(wxString name);
    // Drops every cached bitmap.
    void clear();

    // The suffixes of a normalised name: what is left is the file.
    struct Parsed
    {
        wxString file;
        double opacity = 0;
        bool hasRect = false;
        int x = 0, y = 0, w = 0, h = 0;
    };
    static Parsed parseName(const wxString& name, double opacity);

private:
    BitmapManager();
    bool lookup(const wxString& key, wxBitmap& out);
    bool lookupSize(const wxString& key, wxSize& out);
    bool load(const wxString& key, double opacity);

    wxMutex m_mutex;
    Array<bitmap_info> m_bitmaps;
};
