// The Import tab of the main window. The import pages (manual import,
// auto-import and their settings) are not built yet; the tab holds their
// place so that the main window's first page, its shortcut and its close
// question are already in place.
#pragma once

#include "Gui/WindowBase.h"

class WindowImport : public WindowBase
{
public:
    explicit WindowImport(wxWindow* parent);

    void init() override;
};
