#include "Gui/WindowImport.h"

WindowImport::WindowImport(wxWindow* parent) : WindowBase(parent, wxID_ANY, wxTAB_TRAVERSAL)
{
}

void WindowImport::init()
{
}
