// The table of contents of a backup archive, TOC.xml: the text the backup
// writes, line by line, and what a restore reads back from it. Texts are
// UTF-8 with "&", "<" and ">" written as entities, so any configured name or
// database name leaves the file readable; tables written without escaping
// read the same.
#pragma once

#include <wx/string.h>

#include <vector>

namespace BackupToc {

// The format version this program writes, and the platform it records.
constexpr double kVersion = 1.04;
extern const char* const kPlatform;

struct Database
{
    wxString fileName;
    wxString localName;
    wxString name;
    wxString user;
    wxString password;
    wxString server;
    int port = 0;
};


// The opening line (with its line feed).
wxString openingLine(const wxString& postgresVersion);
// One Database element (nine lines); the password is never written.
wxString databaseElement(const Database& database);
// One File element.
wxString fileElement(const wxString& name);
// The closing tag, without a line end.
wxString closingTag();

// A table read back.
class Toc
{
public:
    // False with the parser's reason when the text is not well formed or
    // has no VL3Backup root.
    bool load(const std::string& bytes, wxString& error);

    // The Version attribute as a number (0 when missing or not a number).
    double version() const { return m_version; }
    const wxString& platform() const { return m_platform; }
    const wxString& postgresVersion() const { return m_postgresVersion; }
    // The Database elements in document order, each read from its own
    // children; a missing child reads empty (Port 0).
    const std::vector<Database>& databases() const { return m_databases; }
    // The Name of every File element.
    const std::vector<wxString>& files() const { return m_files; }
    // True when the archive was made on another platform.
    bool otherPlatform() const { return !m_platform.empty() && m_platform != kPlatform; }

    // The restore list's rows: the shown name and the dump's entry name per
    // Database element. From 1.02 on the shown name is the LocalName;
    // before, the dump name up to its last ".", and above 1.0 without its
    // folders. An archive without LocalName shows the FileName's part
    // between "Databases/" and ".backup".
    struct Row
    {
        wxString shown;
        wxString dump;
    };
    std::vector<Row> rows() const;

private:
    double m_version = 0;
    wxString m_platform;
    wxString m_postgresVersion;
    std::vector<Database> m_databases;
    std::vector<wxString> m_files;
};

} // namespace BackupToc
