/*
 * Builds two network settings pages on one shared panel, which differs per client only in the
 * texts and callbacks it is handed. textsOf gathers these from an options class, the panel keeps
 * them in m_texts, and the folder list inside the panel reads the same object. Stored folders flow
 * into the list when the page is built, and dirListChange writes the list's content back.
 */
#include "Gui/Sites/EnetNetworkPanels.h"

#include "Foundation/MessageBox.h"
#include "Sites/Enet/EnetOptions.h"
#include "Sites/Yatahay/TruePokerOptions.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

// Both name wxPanel as their wx base, and EnetNetworkConfigPanel declares no class information, so
// a wx run-time type check knows nothing of that shared class.
wxIMPLEMENT_CLASS(EnetConfigPanel, wxPanel);
wxIMPLEMENT_CLASS(TruePokerConfigPanel, wxPanel);

namespace {

// The warning line: not installed, else not saving hands, else none.
template <class Options> wxString alertOf(const wxString& network)
{
    if (!Options::isInstalled())
        return network + " does not appear to be installed.";
    if (!Options::isSavingHands())
        return network + " is not configured to save hand histories to disk.";
    return wxString();
}

// The alert is worked out here once, when the page is built, while the two lambdas go to Options
// on each call. They capture nothing, so they stay valid after this returns.
template <class Options> EnetNetworkPanelTexts textsOf(const wxString& network)
{
    return EnetNetworkPanelTexts{alertOf<Options>(network), "Unable to locate " + network + " directories",
                                 [] { return Options::handHistoryDirectories(); },
                                 [](const Array<wxString>& folders) { Options::handHistoryDirectories(folders); }};
}

} // namespace

// Keeps a reference to texts, not a copy, so that object must live as long as the list uses it.
// The panel therefore passes its own m_texts, not the constructor parameter, which has been moved
// from by then.
EnetNetworkConfigPanel::CtrlDirListCustom::CtrlDirListCustom(wxWindow* parent, const EnetNetworkPanelTexts& texts)
    : CtrlDirList(parent, wxID_ANY, true, false, wxEmptyString, wxEmptyString), m_texts(texts)
{
}

Array<wxString> EnetNetworkConfigPanel::CtrlDirListCustom::autoDetect(bool message)
{
    if (message)
        wxMessageBoxVL3(m_texts.notFound, "Not Found", wxOK | wxICON_EXCLAMATION, this, false, wxOK, 0, "&OK",
                        "&Cancel", "&Yes", "&No");
    return m_texts.folders();
}

EnetNetworkConfigPanel::EnetNetworkConfigPanel(wxWindow* parent, EnetNetworkPanelTexts texts)
    : SiteConfigPanel(parent), m_texts(std::move(texts))
{
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, "Directory Configuration");
    if (wxStaticText* alert = createAlert(this, m_texts.alert))
        box->Add(alert, 0, wxALL, 3);
    wxBoxSizer* labelRow = new wxBoxSizer(wxHORIZONTAL);
    labelRow->Add(new wxStaticText(this, wxID_ANY, "Hand History Directories:"), 1, wxALIGN_CENTER_VERTICAL | wxALL,
                  3);
    // A direct child of the panel: the folder checks look for it there.
    m_folders = new CtrlDirListCustom(this, m_texts);
    m_folders->setDirectories(m_texts.folders());
    watchFolderList(m_folders);
    wxBoxSizer* listRow = new wxBoxSizer(wxHORIZONTAL);
    listRow->Add(m_folders, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    box->Add(labelRow, 0, wxEXPAND | wxTOP, 0);
    box->Add(listRow, 0, wxEXPAND | wxBOTTOM, 3);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 0, wxEXPAND | wxALL, 3);
    sizer->Add(new wxBoxSizer(wxHORIZONTAL), 0, wxEXPAND | wxALL, 3);
    finishLayout(sizer);
}

void EnetNetworkConfigPanel::dirListChange(CtrlDirList* list)
{
    m_texts.storeFolders(list->getDirectories());
}

EnetConfigPanel::EnetConfigPanel(wxWindow* parent)
    : EnetNetworkConfigPanel(parent, textsOf<EnetOptions>("Enet Network"))
{
}

TruePokerConfigPanel::TruePokerConfigPanel(wxWindow* parent)
    : EnetNetworkConfigPanel(parent, textsOf<TruePokerOptions>("Winning Poker Network"))
{
}
