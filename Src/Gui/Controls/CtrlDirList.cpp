/*
 * Lets the user build a list of folders or files, keeping the entries twice: as strings in
 * m_folders and as lines in the list box, in the same order. Each change is made to both, because
 * a line's position serves as its index in m_folders. The button handlers change the list and then
 * emit sigChange, while setDirectories emits nothing. Subclasses steer the flow through the
 * virtual validate, autoDetect and clientFolders.
 */
#include "Gui/Controls/CtrlDirList.h"

#include "Foundation/MessageBox.h"
#include "Foundation/Options.h"
#include "Gui/Import/DirectoryValidate.h"
#include "Gui/Shell/FileChooser.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

wxIMPLEMENT_CLASS(CtrlDirList, wxPanel);

namespace {
const char* const kWindowName = "SITE HAND CTRLDIRLIST";
}

CtrlDirList::CtrlDirList(wxWindow* parent, int id, bool withAutoDetect, bool fileMode, wxString wildcard,
                         wxString message)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      m_fileMode(fileMode), m_wildcard(wildcard), m_message(message)
{
    init(withAutoDetect);
}

void CtrlDirList::init(bool withAutoDetect)
{
    // No wxLB_SORT here: a sorted box would order its lines differently from m_folders, and
    // btnRemove would then delete the wrong entry.
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                           wxLB_SINGLE | wxLB_HSCROLL | wxLB_NEEDED_SB);
    wxButton* add = new wxButton(this, ID_ADD, "&Add");
    wxButton* remove = new wxButton(this, ID_REMOVE, "&Remove");
    wxButton* detect = withAutoDetect ? new wxButton(this, ID_AUTO_DETECT, "Auto D&etect") : nullptr;

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(add, 0, wxALL, 3);
    buttons->Add(remove, 0, wxALL, 3);
    if (detect)
        buttons->Add(detect, 0, wxALL, 3);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 3);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    sizer->Fit(this);
    SetName(kWindowName);

    Bind(wxEVT_BUTTON, &CtrlDirList::btnAdd, this, ID_ADD);
    Bind(wxEVT_BUTTON, &CtrlDirList::btnRemove, this, ID_REMOVE);
    Bind(wxEVT_BUTTON, &CtrlDirList::btnAutoDetect, this, ID_AUTO_DETECT);
}

Array<wxString> CtrlDirList::getDirectories() const
{
    return m_folders.copy();
}

void CtrlDirList::setDirectories(Array<wxString> folders)
{
    m_folders = folders.copy();
    m_list->Clear();
    for (int i = 0; i < m_folders.getSize(); ++i)
        m_list->Append(m_folders.access(i));
}

bool CtrlDirList::validate(wxString& path)
{
    // wxDynamicCast gives null when the parent is missing or is no wxPanel; the list, a panel
    // itself, then stands in.
    wxPanel* panel = wxDynamicCast(GetParent(), wxPanel);
    if (!panel)
        panel = this;
    return DirectoryValidate::HandHistory(path, clientFolders(), panel, false);
}

Array<wxString> CtrlDirList::autoDetect(bool)
{
    return Array<wxString>();
}

Array<wxString> CtrlDirList::clientFolders()
{
    return Array<wxString>();
}

void CtrlDirList::btnAdd(wxCommandEvent&)
{
    if (m_fileMode)
        addFiles();
    else
        addFolder();
}

void CtrlDirList::addFolder()
{
    wxString start;
    int selected = m_list->GetSelection();
    if (selected != wxNOT_FOUND) {
        start = m_list->GetString(selected);
    } else {
        // The false asks for a quiet detection: its first result only sets where the chooser
        // opens, and nothing is listed from it.
        Array<wxString> detected = autoDetect(false);
        if (detected.getSize() > 0)
            start = detected.access(0);
    }
    wxString folder;
    if (!FileChooser::inst()->chooseFolder(this, "Choose Directory", start, folder))
        return;
    // Validation comes before the duplicate test because it may rewrite folder, and the rewritten
    // text is what gets compared and stored.
    if (!validate(folder))
        return;
    // The same text already listed, case included: nothing to add.
    if (m_list->FindString(folder, true) != wxNOT_FOUND)
        return;
    m_list->Append(folder);
    m_folders.append(folder);
    sigChange.emit(this);
}

void CtrlDirList::addFiles()
{
    if (m_message.empty())
        m_message = "Choose File(s)";
    if (m_wildcard.empty())
        m_wildcard = FileChooser::allFilesWildcard();
    // m_message is both the prompt of the chooser and the key of the remembered folder, so lists
    // with the same message share one.
    const wxString remembered = ApplicationOptions::directory(m_message);
    Array<wxString> paths;
    if (!FileChooser::inst()->chooseFiles(this, m_message, wxEmptyString, remembered, m_wildcard, paths))
        return;
    for (int i = 0; i < paths.getSize(); ++i) {
        m_list->Append(paths.access(i));
        m_folders.append(paths.access(i));
    }
    if (paths.getSize() == 0)
        return;
    const wxString& first = paths.access(0);
    ApplicationOptions::directory(m_message, first.Left(first.Find('/', true) + 1) + "*");
    sigChange.emit(this);
}

void CtrlDirList::btnRemove(wxCommandEvent&)
{
    int selected = m_list->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    m_list->Delete(selected);
    m_folders.remove(selected);
    sigChange.emit(this);
}

void CtrlDirList::btnAutoDetect(wxCommandEvent&)
{
    const Array<wxString> detected = autoDetect(true);
    // A detection that finds nothing is no reason to drop the entries the
    // user listed: the detection has said so, and the list stays as it is.
    if (detected.getSize() == 0)
        return;
    // setDirectories replaces the whole list and emits nothing, so the signal has to follow here.
    setDirectories(detected);
    sigChange.emit(this);
}

void CtrlDirList::tellNothingDetected(const wxString& what)
{
    wxMessageBoxVL3("No " + what + " were detected on this computer. The list is unchanged.", "Nothing Detected",
                    wxOK | wxICON_INFORMATION, this, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}
