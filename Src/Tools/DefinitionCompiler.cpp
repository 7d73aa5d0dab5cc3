// vl_defc: compiles the definition sources (Data/Definitions) into the three
// definition files of a Data folder, and turns compiled files back into
// sources.
//
//   vl_defc compile <sources folder> <Data folder>
//   vl_defc dump <Data folder> <sources folder>
//
// A source that cannot be compiled stops the build: every problem is printed
// as "file:line: reason" and the program exits with status 1, leaving the
// files of the Data folder as they were.
#include "CoreServices.h"
#include "Statistics/DefinitionSources.h"

#include <wx/init.h>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: vl_defc compile <sources folder> <Data folder>\n"
                         "       vl_defc dump <Data folder> <sources folder>\n");
    return 2;
}

void say(FILE* to, const wxString& text)
{
    std::fprintf(to, "%s\n", static_cast<const char*>(text.utf8_str()));
}

} // namespace

int main(int argc, char** argv)
{
    registerCoreServices();
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk() || argc != 4)
        return usage();
    const wxString mode = wxString::FromUTF8(argv[1]);
    const wxString from = wxString::FromUTF8(argv[2]);
    const wxString to = wxString::FromUTF8(argv[3]);

    DefinitionSources::Definitions definitions;
    wxString error;
    if (mode == "compile") {
        Array<DefinitionSources::Problem> problems;
        if (!DefinitionSources::readSources(from, definitions, problems)) {
            for (int i = 0; i < problems.getSize(); ++i)
                say(stderr, "error: " + problems.access(i).text());
            say(stderr, wxString::Format("vl_defc: %d problem(s) in the definition sources; nothing written.",
                                         problems.getSize()));
            return 1;
        }
        if (!DefinitionSources::writeCompiled(definitions, to, error)) {
            say(stderr, "vl_defc: " + error);
            return 1;
        }
        return 0;
    }
    if (mode == "dump") {
        if (!DefinitionSources::readCompiled(from, definitions, error) ||
            !DefinitionSources::writeSources(definitions, to, error)) {
            say(stderr, "vl_defc: " + error);
            return 1;
        }
        return 0;
    }
    return usage();
}
