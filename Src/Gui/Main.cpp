/*
 * Supplies the program's entry point, which creates and runs the App.
 */
#include "Gui/App.h"

wxIMPLEMENT_APP(App);
