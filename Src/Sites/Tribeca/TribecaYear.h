// The question a Tribeca import asks once per run: how to date hands that
// carry no year. The window library installs the year dialog here; the
// parser, which runs on the import's thread, only asks through it.
#pragma once

class TribecaYearAsker
{
public:
    virtual ~TribecaYearAsker() {}
    // Asks and waits for the answer: 4 when the user pressed OK (the dialog
    // stored the choice in "Site.Tribeca"), 5101 when it was closed, could
    // not be shown or the import was stopped meanwhile.
    virtual int display() = 0;
};

// Installs (or, with null, removes) the asker.
void setTribecaYearAsker(TribecaYearAsker* asker);
// Asks through the installed asker; without one nobody can be asked: the
// question is logged and 5101 returned at once.
int askTribecaYear();
