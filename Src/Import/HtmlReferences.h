// The named character references of HTML ("&eacute;", "&NotEqualTilde;",
// and the legacy forms written without their ";", "&eacute"): each name and
// the text, one or two characters, it stands for. The table is generated
// (scripts/make-html-references) from the HTML standard's.
#pragma once

struct HtmlReference
{
    // The name as written between "&" and the reference's end, with its
    // ";" when HTML's name has one ("eacute;"), without it for a legacy form
    // ("eacute").
    const char* name;
    // UTF-8.
    const char* text;

    // The reference of that name, or nullptr when HTML defines none.
    static const HtmlReference* find(const char* name);
};
