/*
 * Starts the program by having wxWidgets create and run App.
 */
#include "Gui/Shell/App.h"

wxIMPLEMENT_APP(App);
