#pragma once

// The shipped definitions as readable sources: statistic sections (with
// their columns, variables, categories, statistics and reports) and the
// filter catalogue, kept as XML files under Data/Definitions and compiled at
// build time into StatDefinitions.vl3, Reports.vl3 and FilterDefinitions.vl3.
// The same code turns the compiled files back into sources.
//
// Source folder layout:
//   Statistics/*.xml   one <section> per file, files taken in name order
//                      (the order of the sections in the compiled file);
//   Filters/*.xml      one <filters> section of the catalogue per file.
//
// A section or filter section may be derived from one written before it
// (attribute "derive"): it starts as a copy whose table names are rewritten
// for its own game and kind (StatManager::tableConvert), and the items it
// lists replace or add to the copy; <remove kind="column|variable|stat|filter"
// name="..."/> drops one.
// Written back from the compiled files, every section is whole.

#include "Query/FilterManager.h"
#include "Foundation/Array.h"
#include "Statistics/StatManager.h"

#include <wx/string.h>

class DefinitionSources
{
public:
    struct Definitions
    {
        Array<StatManager::st_section> sections;
        Array<FilterManager::st_filter> filters;
        Array<FilterManager::st_filter_disp> displays;
    };

    // One reason why the sources cannot be compiled, with where it was met.
    struct Problem
    {
        wxString file;
        int line = 0;
        wxString reason;
        // "file:line: reason".
        wxString text() const;
    };

    // Reads every source file of the folder. False when anything was wrong;
    // problems then lists each fault found (reading goes on past the first
    // one, so one build shows them all).
    static bool readSources(const wxString& folder, Definitions& out, Array<Problem>& problems);

    // Writes the sources of the definitions into the folder (the files of
    // the layout above, created or replaced).
    static bool writeSources(const Definitions& in, const wxString& folder, wxString& error);

    // The three compiled files, as bytes and as files of a Data folder.
    static std::string statBytes(const Definitions& in);
    static std::string reportBytes(const Definitions& in);
    static std::string filterBytes(const Definitions& in);
    static bool writeCompiled(const Definitions& in, const wxString& dataFolder, wxString& error);
    static bool readCompiled(const wxString& dataFolder, Definitions& out, wxString& error);

    // Value type names of the sources, in Query::valtype_e order from 1:
    // "untyped", "string", "int", "bigint", "float", "bool", "date"; 0 for
    // an unknown name.
    static int typeCode(const wxString& name);
    static wxString typeName(int code);

    static const char* const statFileName;
    static const char* const reportFileName;
    static const char* const filterFileName;
};
