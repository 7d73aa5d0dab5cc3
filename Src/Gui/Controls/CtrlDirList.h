// A list of hand-history folders (or, in file mode, files) with Add, Remove
// and an optional Auto Detect button. Every site's settings panel holds one
// through a small subclass that overrides autoDetect with the site's own
// detection; the folder checks find these lists by their class name
// "CtrlDirList" and window name "SITE HAND CTRLDIRLIST".
#pragma once

#include "Foundation/Array.h"
#include "Foundation/Signal.h"

#include <wx/panel.h>

class wxListBox;
class wxButton;

class CtrlDirList : public wxPanel
{
public:
    enum
    {
        ID_ADD = 8199,
        ID_REMOVE = 8200,
        ID_AUTO_DETECT = 8201
    };

    CtrlDirList(wxWindow* parent, int id, bool withAutoDetect, bool fileMode, wxString wildcard, wxString message);

    // A deep copy of the entries.
    Array<wxString> getDirectories() const;
    // The entries become a copy of folders, the list shows them in order.
    // Emits nothing.
    void setDirectories(Array<wxString> folders);

    // Whether a folder chosen with Add may be listed; may rewrite it. The
    // base asks the hand-history folder check with the list's parent panel,
    // comparing the folder with clientFolders().
    virtual bool validate(wxString& path);
    // The folders Auto Detect finds for the site's client (a site may merge
    // them with the listed ones); interactive only after the user pressed
    // Auto Detect, when an empty answer keeps the list (the override tells
    // the user). The base knows none.
    virtual Array<wxString> autoDetect(bool interactive);
    // The folders the site's client saves hand histories to by its own
    // settings, or its default folders where they name none; never a folder
    // the user listed, so that a folder the user adds is compared only with
    // the client's. Asks nothing. The base knows none.
    virtual Array<wxString> clientFolders();

    // Emitted with the control after the user changed the list.
    Signal_1<CtrlDirList*> sigChange;

    wxListBox* getListBox() const { return m_list; }

    void btnAdd(wxCommandEvent& event);
    void btnRemove(wxCommandEvent& event);
    void btnAutoDetect(wxCommandEvent& event);

protected:
    // For an interactive detection that found nothing: tells the user that
    // no <what> (say "iPoker hand history folders") were found and that the
    // list is kept.
    void tellNothingDetected(const wxString& what);

private:
    void init(bool withAutoDetect);
    void addFolder();
    void addFiles();

    Array<wxString> m_folders;
    wxListBox* m_list = nullptr;
    bool m_fileMode;
    wxString m_wildcard;
    wxString m_message;

    wxDECLARE_CLASS(CtrlDirList);
};
