/*
 * Loads PNG images and keeps each result in one list shared by the whole process. A request turns
 * its name into a normalised key with fmtFile, searches the list under m_mutex and, on a miss,
 * goes through registerBitmap to the private load, which parses the key's suffixes, applies them
 * and appends the entry. A worker thread hands that loading to the GUI thread and looks the key up
 * again afterwards. Failures are not stored, so a later request tries the file again.
 */
#include "Gui/Shell/BitmapManager.h"

#include "Foundation/FileUtil.h"
#include "Foundation/GuiCall.h"
#include "Foundation/Log.h"
#include "Foundation/Options.h"

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/tokenzr.h>

#include <exception>

namespace {

// How long a worker waits for the GUI thread to load an image for it.
const int kGuiLoadTimeoutMs = 10000;

} // namespace

BitmapManager::BitmapManager() : m_mutex(wxMUTEX_RECURSIVE)
{
}

BitmapManager* BitmapManager::inst()
{
    // Not deleted at exit, so the bitmaps last until clear, which App::OnExit calls while the
    // toolkit is still up.
    static BitmapManager* instance = new BitmapManager();
    return instance;
}

wxString BitmapManager::fmtFile(wxString name)
{
    // getBitmap and registerBitmap both normalise the same name, so a second pass must not change
    // it: a name that already starts with a slash gets no further prefix.
    if (!name.StartsWith("/"))
        name = Options::getDirectory() + "/Data/Images/" + name;
    name.Replace("\\", "/");
    return name;
}

BitmapManager::Parsed BitmapManager::parseName(const wxString& name, double opacity)
{
    Parsed p;
    p.file = name;
    p.opacity = opacity;
    // Suffixes are taken off from the right: "a.png|0,0,16,16:50" gives opacity 0.5, then the
    // rectangle 0,0,16,16, then the file a.png. A colon at index 1 is left alone, as after a drive
    // letter.
    int colon = p.file.Find(':', true);
    if (colon != wxNOT_FOUND && colon != 1) {
        double percent = 0;
        if (!p.file.Mid(colon + 1).ToCDouble(&percent))
            percent = 0;
        p.opacity = percent / 100.0;
        p.file = p.file.Left(colon);
    }
    int bar = p.file.Find('|', true);
    if (bar != wxNOT_FOUND) {
        wxStringTokenizer tok(p.file.Mid(bar + 1), ", ", wxTOKEN_STRTOK);
        wxArrayString pieces;
        while (tok.HasMoreTokens())
            pieces.Add(tok.GetNextToken());
        p.file = p.file.Left(bar);
        // Any other number of pieces drops the rectangle but keeps the file, so the whole picture
        // is loaded.
        if (pieces.size() == 4) {
            long v[4];
            for (int i = 0; i < 4; ++i)
                if (!pieces[i].ToLong(&v[i], 10))
                    v[i] = 0;
            p.hasRect = true;
            p.x = static_cast<int>(v[0]);
            p.y = static_cast<int>(v[1]);
            p.w = static_cast<int>(v[2]);
            p.h = static_cast<int>(v[3]);
        }
    }
    return p;
}

bool BitmapManager::lookup(const wxString& key, wxBitmap& out)
{
    wxMutexLocker lock(m_mutex);
    for (int i = 0; i < m_bitmaps.getSize(); ++i)
        if (m_bitmaps.access(i).name == key) {
            out = m_bitmaps.access(i).bitmap;
            return true;
        }
    return false;
}

bool BitmapManager::lookupSize(const wxString& key, wxSize& out)
{
    wxMutexLocker lock(m_mutex);
    for (int i = 0; i < m_bitmaps.getSize(); ++i)
        if (m_bitmaps.access(i).name == key) {
            out = wxSize(m_bitmaps.access(i).width, m_bitmaps.access(i).height);
            return true;
        }
    return false;
}

wxSize BitmapManager::getBitmapSize(wxString name, double)
{
    wxString key = fmtFile(name);
    wxSize size(0, 0);
    if (lookupSize(key, size))
        return size;
    if (registerBitmap(key, 0))
        lookupSize(key, size);
    return size;
}

void BitmapManager::load(const wxString& directory, const wxString& pattern)
{
    Array<wxString> files = wxDirFilesRecursive(directory, pattern);
    if (files.getSize() == 0)
        return;
    auto loadAll = [this, files] {
        for (int i = 0; i < files.getSize(); ++i)
            load(fmtFile(files.access(i)), 0);
    };
    if (wxThread::IsMain())
        loadAll();
    else
        vlxCallOnGuiThread(loadAll, kGuiLoadTimeoutMs);
}

wxBitmap BitmapManager::getBitmap(wxString name, double)
{
    wxString key = fmtFile(name);
    wxBitmap found;
    if (lookup(key, found))
        return found;
    if (!registerBitmap(key, 0))
        return wxNullBitmap;
    if (lookup(key, found))
        return found;
    return wxNullBitmap;
}

bool BitmapManager::registerBitmap(wxString name, double opacity)
{
    wxString key = fmtFile(name);
    if (wxThread::IsMain())
        return load(key, opacity);
    // Toolkit bitmaps are made on the GUI thread; the worker waits for it
    // without holding the cache lock.
    bool ok = false;
    if (!vlxCallOnGuiThread([this, key, opacity, &ok] { ok = load(key, opacity); }, kGuiLoadTimeoutMs))
        return false;
    return ok;
}

bool BitmapManager::load(const wxString& key, double opacity)
{
    wxMutexLocker lock(m_mutex);
    for (int i = 0; i < m_bitmaps.getSize(); ++i)
        if (m_bitmaps.access(i).name == key)
            return true; // another request loaded it meanwhile
    try {
        Parsed p = parseName(key, opacity);
        if (!wxFileName::FileExists(p.file))
            return false;
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxLogNull quiet;
        wxImage image;
        if (!image.LoadFile(p.file, wxBITMAP_TYPE_PNG) || !image.IsOk())
            return false;
        // Opacity scales the existing alpha: 200 at 0.5 becomes 100, and results above 255 are
        // capped. The default of 0 leaves the picture as it is.
        if (p.opacity > 0 && p.opacity <= 255) {
            // A picture without an alpha channel gets one first, as GetAlpha would return null for
            // it.
            if (!image.HasAlpha())
                image.InitAlpha();
            unsigned char* alpha = image.GetAlpha();
            size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
            for (size_t i = 0; i < count; ++i)
                if (alpha[i] != 0) {
                    double value = alpha[i] * p.opacity;
                    alpha[i] = static_cast<unsigned char>(value > 255 ? 255 : static_cast<int>(value));
                }
        }
        // A width of zero or less skips the crop, and the whole picture is kept.
        if (p.hasRect && p.w > 0) {
            // A rectangle outside the picture (it may come from a definition
            // file) gives no bitmap rather than a toolkit failure.
            wxRect rect(p.x, p.y, p.w, p.h);
            if (p.x < 0 || p.y < 0 || p.h <= 0 || !wxRect(0, 0, image.GetWidth(), image.GetHeight()).Contains(rect))
                return false;
            image = image.GetSubImage(rect);
        }
        wxBitmap bitmap(image);
        if (!bitmap.IsOk())
            return false;
        bitmap_info info;
        // Stored under the full key with its suffixes, so the same file with another rectangle or
        // opacity is a separate entry.
        info.name = key;
        info.bitmap = bitmap;
        info.width = bitmap.GetWidth();
        info.height = bitmap.GetHeight();
        m_bitmaps.append(info);
        return true;
    } catch (const std::exception& e) {
        logMessage("BitmapManager (Error)", "Cannot load " + key + ": " + wxString::FromUTF8(e.what()));
        return false;
    }
}

void BitmapManager::clear()
{
    wxMutexLocker lock(m_mutex);
    // Copies that callers already hold stay usable, because wxBitmap shares its data by reference
    // count.
    m_bitmaps = Array<bitmap_info>();
}
