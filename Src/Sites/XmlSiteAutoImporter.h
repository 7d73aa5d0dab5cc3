// Auto-import of the sites whose clients write hand histories as growing XML
// files: a folder auto-importer whose files are the site's XML mask and
// "*.txt", with the texts these sites share. They differ only in what
// XmlSiteImport names: the site's word in the status messages, its folders,
// the mask of its XML files, its feeder and its parser.
#pragma once

#include "Sites/FolderSiteAutoImporter.h"

struct XmlSiteImport
{
    // "GTECH G2 (Boss)": begins every status message.
    wxString siteWord;
    // The folders to watch (the site's settings).
    std::function<Array<wxString>()> folders;
    // The XML files to follow, besides "*.txt".
    wxString xmlMask;
    std::function<SmartPointer<HandHistoryFeeder>()> makeFeeder;
    std::function<SmartPointer<HandHistory>()> makeParser;
};

class XmlSiteAutoImporter : public FolderSiteAutoImporter
{
public:
    explicit XmlSiteAutoImporter(XmlSiteImport site);
};
