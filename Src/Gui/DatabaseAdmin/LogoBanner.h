// The banner at the top of the database dialogs: the program's logo in the
// middle with white fill stretching to both sides.
#pragma once

class wxSizer;
class wxWindow;

wxSizer* logoBanner(wxWindow* parent);
