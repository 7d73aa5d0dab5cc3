/*
 * Both overloads end in one wxMessageBoxVL3 call; the one taking a Message escapes its text first,
 * so that characters in it are not read as markup.
 */
#include "Gui/DatabaseAdmin/AdminMessages.h"

#include "Foundation/MessageBox.h"
#include "Gui/Shell/WindowDialogMessage.h"

namespace AdminMessages {

int show(const wxString& markup, const wxString& caption, int style, wxWindow* parent)
{
    return wxMessageBoxVL3(markup, caption, style, parent, false, wxOK, 0, "&OK", "&Cancel", "&Yes", "&No");
}

int show(const DatabaseAdmin::Message& message, wxWindow* parent)
{
    return show(WindowDialogMessage::escape(message.text), message.caption, message.style, parent);
}

} // namespace AdminMessages
