// The strip along the bottom of the main window: one button for every
// minimised (parked) dialog, and at their right the statistics-cache status
// of the active database, which opens the housekeeping dialog when clicked.
#pragma once

#include <wx/window.h>

#include <vector>

class WindowDialog;
class WindowMain;
class wxButton;

class WindowMainStatusbar : public wxWindow
{
public:
    WindowMainStatusbar(wxWindow* parent, WindowMain* main);
    ~WindowMainStatusbar() override;

    // Shows text on the cache-status button; an empty text hides it.
    void setCacheStatus(const wxString& text);
    // Parks a minimised dialog: adds its button.
    void attachDialog(WindowDialog* dialog);
    // Removes the dialog's button, if it has one.
    void detachDialog(WindowDialog* dialog);

    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnButton(wxCommandEvent& event);

    // The widest a parked dialog's button gets.
    static constexpr int MaxButtonWidth = 160;

    const std::vector<WindowDialog*>& getDialogs() const { return m_dialogs; }
    const std::vector<wxButton*>& getButtons() const { return m_buttons; }
    wxButton* getCacheStatusButton() const { return m_btnCacheStatus; }

private:
    void layoutButtons();
    void onPaint(wxPaintEvent& event) { OnPaint(event); }
    void onButton(wxCommandEvent& event) { OnButton(event); }

    WindowMain* m_main;
    std::vector<WindowDialog*> m_dialogs;
    std::vector<wxButton*> m_buttons;
    wxButton* m_btnCacheStatus = nullptr;
    // What a button fitted to its text adds to the text's width.
    int m_labelPadding = 0;

    wxDECLARE_CLASS(WindowMainStatusbar);
};
