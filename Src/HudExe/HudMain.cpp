/*
 * Hands start-up and the event loop to wxWidgets, with HudApp as application.
 */
#include "HudExe/HudApp.h"

wxIMPLEMENT_APP(HudApp);
