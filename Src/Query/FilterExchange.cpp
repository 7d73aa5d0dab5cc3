/*
 * Stores one filter definition as a group of named text values in a file and reads it back through
 * Options. Line breaks in the expression and type data are written as a backslash and an n, and
 * turned back on reading.
 */
#include "Query/FilterExchange.h"

#include "Foundation/Options.h"

#include <wx/filename.h>

namespace {

const wxString kGroup = "Filter";

wxString encoded(const wxString& text)
{
    wxString out = text;
    out.Replace("\n", "\\n");
    return out;
}

wxString decoded(const wxString& text)
{
    wxString out = text;
    out.Replace("\\n", "\n");
    return out;
}

} // namespace

// Pairs of label and pattern separated by bars, the form wxWidgets file dialogs take.
const char* const FilterExchange::wildcard = "Filter Files (*.vl3filt)|*.vl3filt|All Files (*)|*";

bool FilterExchange::write(const wxString& path, const Record& record, wxString& error)
{
    return Options::setStrings(kGroup,
                               {{"Section", record.section},
                                {"Filter", record.name},
                                {"Description", record.description},
                                {"Expression", encoded(record.expression)},
                                {"Type", wxString::Format("%d", record.type)},
                                {"Data", encoded(record.typeData)}},
                               path, &error);
}

bool FilterExchange::read(const wxString& path, Record& record)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return false;
    // Filled apart from the caller's record, which stays untouched when reading fails.
    Record read;
    read.section = Options::getString(kGroup, "Section", wxString(), path);
    read.name = Options::getString(kGroup, "Filter", wxString(), path);
    read.description = Options::getString(kGroup, "Description", wxString(), path);
    read.expression = decoded(Options::getString(kGroup, "Expression", wxString(), path));
    read.typeData = decoded(Options::getString(kGroup, "Data", wxString(), path));
    const wxString type = Options::getString(kGroup, "Type", wxString(), path);
    // A missing type counts as 0; anything but 0 or 1, such as 2, rejects the file.
    if (type.empty() || type == "0")
        read.type = 0;
    else if (type == "1")
        read.type = 1;
    else
        return false;
    // Description and type data may be empty; these three may not.
    if (read.section.empty() || read.name.empty() || read.expression.empty())
        return false;
    record = read;
    return true;
}

wxString FilterExchange::defaultFileName(const wxString& section, const wxString& name)
{
    wxString file = section + "-" + name + ".vl3filt";
    // A slash would act as a folder separator: section S and name 3/4 give S-3-4.vl3filt.
    file.Replace("/", "-");
    return file;
}
