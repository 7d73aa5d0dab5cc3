#pragma once

// Tournament table types: the one-line description of a table type and its
// four parts (number of tables, seats per table, speed letter, flag letters).
//
// The description is the key by which table types are found in the database
// and in the lookup cache (exact, case-sensitive comparison of whole texts),
// so every producer of a description goes through getTableTypeDesc.

#include <wx/string.h>

class TourneyDetect
{
public:
    // Flag letters and their tag words, in canonical order.
    static const wxString TFLAG_SNG;
    static const wxString TFLAG_DOUBLE_OR_NOTHING;
    static const wxString TFLAG_BOUNTY;
    static const wxString TFLAG_REBUY;
    static const wxString TFLAG_SHOOTOUT;
    static const wxString TFLAG_MATRIX;
    static const wxString TFLAG_RUSH;
    static const wxString TFLAG_PUSH_OR_FOLD;
    static const wxString TFLAG_SATELLITE;
    static const wxString TFLAG_STEPS;
    static const wxString TFLAG_DEEP;
    static const wxString TFLAG_MULTI_ENTRY;
    static const wxString TFLAG_FIFTY50;

    static const wxString TFLAG_STR_SNG;
    static const wxString TFLAG_STR_DOUBLE_OR_NOTHING;
    static const wxString TFLAG_STR_BOUNTY;
    static const wxString TFLAG_STR_REBUY;
    static const wxString TFLAG_STR_SHOOTOUT;
    static const wxString TFLAG_STR_MATRIX;
    static const wxString TFLAG_STR_RUSH;
    static const wxString TFLAG_STR_PUSH_OR_FOLD;
    static const wxString TFLAG_STR_SATELLITE;
    static const wxString TFLAG_STR_STEPS;
    static const wxString TFLAG_STR_DEEP;
    static const wxString TFLAG_STR_MULTI_ENTRY;
    static const wxString TFLAG_STR_FIFTY50;

    // Speed letters.
    static const wxString TVAL_SPEED_NORMAL;
    static const wxString TVAL_SPEED_TURBO;
    static const wxString TVAL_SPEED_SUPER_TURBO;
    static const wxString TVAL_SPEED_HYPER_TURBO;

    // The description of a table type; "N/A" for the empty type (no tables,
    // no seats, no speed, no flags). A type without flags ends in one blank.
    static wxString getTableTypeDesc(int tables, int seats, const wxString& speed, const wxString& flags);

    // Reads the four parts back from a description (always fills all four).
    static void detectTableTypeInfo(const wxString& description, int& tables, int& seats, wxString& speed,
                                    wxString& flags);

    // The parts of a type name of the previous product generation; false (and
    // zeros and empty texts) for any other name.
    static bool detectLegacyTableTypeInfo(const wxString& name, int& tables, int& seats, wxString& speed,
                                          wxString& flags);

    // Flag letters, in canonical order, of the tag words found anywhere in text.
    static wxString getFlagsFromTags(const wxString& text);
    // Tag words, in canonical order and separated by blanks, of the letters in flags.
    static wxString getTagsFromFlags(const wxString& flags);

    // Tables that a field of entrants fills at seats per table; 0 when the
    // field is not one of the recognised whole numbers of tables.
    static int getTableCount(int entrants, int seats);
};
