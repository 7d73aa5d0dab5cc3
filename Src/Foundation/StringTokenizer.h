// Splits a text at delimiter characters while keeping registered containers
// (quotes, brackets) whole: a delimiter inside an open container does not
// split. The container texts stay part of their token.
#pragma once

#include "Foundation/Array.h"

#include <wx/string.h>

class StringTokenizer
{
public:
    enum container_type_e
    {
        // Contents taken as they are: no container is recognised inside.
        LITERAL = 1,
        // Other containers are recognised inside.
        NESTED = 2
    };

    // Flags of tokenize, to be added together.
    enum
    {
        RETURN_DELIMITERS = 1, // each delimiter is also a token of its own
        STRIP = 2,             // white space stripped from both ends of tokens
        DROP_EMPTY = 4         // tokens empty after stripping are dropped
    };

    struct container
    {
        wxString open;
        wxString close;
        int openLength = 0;
        int closeLength = 0;
        container_type_e type = LITERAL;
    };

    StringTokenizer() {}

    // Registers a container after the existing ones; open and close may be
    // equal (a quote).
    void addContainer(wxString open, wxString close, container_type_e type);

    // The tokens of text in order. Throws Exception when more than 100
    // containers would be open at once.
    Array<wxString> tokenize(wxString text, wxString delimiters, long flags) const;

private:
    Array<container> m_containers;
};
