// The message boxes of the database dialogs: modal, the usual button
// labels, no opt-out.
#pragma once

#include "Database/DatabaseAdmin.h"

#include <wx/string.h>

class wxWindow;

namespace AdminMessages {

// A box whose text is given as markup (the program's own words with outside
// texts already made safe).
int show(const wxString& markup, const wxString& caption, int style, wxWindow* parent);
// A box of the database decisions: its whole text is plain and made safe.
int show(const DatabaseAdmin::Message& message, wxWindow* parent);

} // namespace AdminMessages
