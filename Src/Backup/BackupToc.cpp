/*
 * Writes the table of contents as separate pieces of text and reads a whole one back through
 * pugixml. A writer joins openingLine, the database and file elements and closingTag in that
 * order, since no single piece is a complete document. Toc::load fills the members that the
 * accessors and rows() then use, so it has to succeed first. Element and attribute names are
 * repeated as literals on both sides and must be changed together.
 */
#include "Backup/BackupToc.h"

#include "Foundation/FileUtil.h"
#include "Foundation/Xml.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

namespace BackupToc {

// Both written into the opening line and compared by Toc::otherPlatform, so a new value would make
// archives already written here count as foreign.
const char* const kPlatform = "LINUX";

namespace {

// A missing child yields a null node whose text is "", so no check is needed before the call.
wxString childText(const pugi::xml_node& parent, const char* name)
{
    return wxString::FromUTF8(parent.child(name).text().get());
}

wxString fromBytes(const char* text)
{
    return vlxDecodeText(text, strlen(text));
}

} // namespace

wxString openingLine(const wxString& postgresVersion)
{
    return wxString::Format("<VL3Backup Version=\"%.2f\" VL3Version=\"%d, %d, %d, %d\" Platform=\"%s\" "
                            "PostgresVersion=\"%s\">\n",
                            kVersion, 3, 15, 0, 0, kPlatform, Xml::encodeAttribute(postgresVersion));
}

// The Password element is written empty whatever database.password holds, and load reads it back
// as an empty text.
wxString databaseElement(const Database& database)
{
    return "\t<Database>\n"
           "\t\t<FileName>" +
           Xml::encodeText(database.fileName) + "</FileName>\n\t\t<LocalName>" + Xml::encodeText(database.localName) +
           "</LocalName>\n\t\t<Name>" + Xml::encodeText(database.name) + "</Name>\n\t\t<User>" + Xml::encodeText(database.user) +
           "</User>\n\t\t<Password></Password>\n\t\t<Server>" + Xml::encodeText(database.server) + "</Server>\n" +
           wxString::Format("\t\t<Port>%d</Port>\n", database.port) + "\t</Database>\n";
}

wxString fileElement(const wxString& name)
{
    return "\t<File>\n\t\t<Name>" + Xml::encodeText(name) + "</Name>\t</File>\n";
}

wxString closingTag()
{
    return "</VL3Backup>";
}

// The members are replaced only once the text has parsed and the root is found, so a failed load
// keeps the earlier contents and sets only the error.
bool Toc::load(const std::string& bytes, wxString& error)
{
    pugi::xml_document document;
    // Tables are UTF-8; one that is not is read as Windows-1252 text.
    std::string text = bytes;
    wxString decoded = vlxDecodeText(bytes.data(), bytes.size());
    text = std::string(decoded.utf8_str());
    pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size(), pugi::parse_default,
                                                         pugi::encoding_utf8);
    if (!parsed) {
        // The offset counts bytes of the re-encoded UTF-8 text, which can differ from the position
        // in the bytes passed in.
        error = wxString::Format("%s (offset %lld)", parsed.description(), static_cast<long long>(parsed.offset));
        return false;
    }
    pugi::xml_node root = document.child("VL3Backup");
    if (!root) {
        error = "no VL3Backup element";
        return false;
    }
    // The number at the start of the attribute, read in the C locale.
    const char* version = root.attribute("Version").value();
    // from_chars leaves its target untouched when it finds no number, so without this reset a
    // second load could keep the earlier version.
    m_version = 0;
    std::from_chars(version, version + strlen(version), m_version);
    m_platform = fromBytes(root.attribute("Platform").value());
    m_postgresVersion = fromBytes(root.attribute("PostgresVersion").value());
    m_databases.clear();
    m_files.clear();
    for (pugi::xml_node node : root.children("Database")) {
        Database db;
        db.fileName = childText(node, "FileName");
        db.localName = childText(node, "LocalName");
        db.name = childText(node, "Name");
        db.user = childText(node, "User");
        db.password = childText(node, "Password");
        db.server = childText(node, "Server");
        long port = 0;
        // ToLong wants the whole text to be a number: "5432" gives 5432, while "5432x" or an empty
        // text gives 0.
        db.port = childText(node, "Port").ToLong(&port) ? static_cast<int>(port) : 0;
        m_databases.push_back(db);
    }
    for (pugi::xml_node node : root.children("File"))
        if (node.child("Name"))
            m_files.push_back(childText(node, "Name"));
    return true;
}

std::vector<Toc::Row> Toc::rows() const
{
    std::vector<Row> out;
    for (const Database& db : m_databases) {
        Row row;
        row.dump = db.fileName;
        // The small margin keeps a version of 1.02 on this side despite floating-point rounding. A
        // missing Version was read as 0 and takes the older branch.
        if (m_version >= 1.02 - 1e-9) {
            row.shown = db.localName;
            if (row.shown.empty()) {
                wxString name = db.fileName;
                // The counts 10 and 7 are the lengths of "Databases/" and ".backup":
                // "Databases/main.backup" is shown as "main". Either part may be absent, and the
                // rest is then kept as it is.
                if (name.StartsWith("Databases/"))
                    name = name.Mid(10);
                if (name.EndsWith(".backup"))
                    name = name.Left(name.length() - 7);
                row.shown = name;
            }
        } else {
            // The search runs from the end. For "x/main.sql", version 1.0 shows "x/main" and
            // version 1.01 shows "main".
            int dot = db.fileName.Find('.', true);
            row.shown = dot == wxNOT_FOUND ? db.fileName : db.fileName.Left(dot);
            if (m_version > 1.0 + 1e-9)
                row.shown = row.shown.AfterLast('/');
        }
        out.push_back(row);
    }
    return out;
}

} // namespace BackupToc
