#include "App.h"

wxIMPLEMENT_APP(App);
