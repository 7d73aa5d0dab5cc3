#include "WindowMain.h"

WindowMain* WindowMain::sm_inst = nullptr;

WindowMain::WindowMain()
    : wxFrame(nullptr, wxID_ANY, wxS("Vantrel"), wxDefaultPosition, wxSize(1024, 700))
{
    sm_inst = this;
}

WindowMain::~WindowMain()
{
    sm_inst = nullptr;
}

WindowMain* WindowMain::get()
{
    return sm_inst;
}
