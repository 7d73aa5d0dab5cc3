// Stand-ins for the dialogs of window tests: a scripted file and folder
// chooser, and message boxes that record what they were asked and answer
// from a script instead of waiting for a user.
#pragma once

#include "Foundation/MessageBox.h"
#include "Gui/Shell/FileChooser.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace vltest {

// Answers folder and file dialogs in order; an empty script cancels.
class ScriptedChooser : public FileChooser
{
public:
    struct Call
    {
        wxString title;
        wxString start; // the folder dialog's start, or the file dialog's default file
        wxString wildcard;
        wxString folder; // the folder the dialog opens in
    };

    ScriptedChooser() { FileChooser::setForTests(this); }
    ~ScriptedChooser() override { FileChooser::setForTests(nullptr); }

    // The next dialog answers with these paths (one for a folder dialog).
    void answer(std::vector<wxString> paths) { m_answers.push_back(std::move(paths)); }
    void cancelNext() { m_answers.push_back({}); }

    bool chooseFolder(wxWindow*, const wxString& title, const wxString& start, wxString& folder) override
    {
        calls.push_back({title, start, wxString(), start});
        std::vector<wxString> next = take();
        if (next.empty())
            return false;
        folder = next.front();
        return true;
    }
    bool chooseFiles(wxWindow*, const wxString& title, const wxString& folder, const wxString& defaultFile,
                     const wxString& wildcard, Array<wxString>& paths) override
    {
        calls.push_back({title, defaultFile, wildcard, folder});
        std::vector<wxString> next = take();
        if (next.empty())
            return false;
        for (const wxString& p : next)
            paths.append(p);
        return true;
    }
    bool chooseSaveFile(wxWindow*, const wxString& title, const wxString& folder, const wxString& defaultFile,
                        const wxString& wildcard, wxString& path) override
    {
        calls.push_back({title, defaultFile, wildcard, folder});
        std::vector<wxString> next = take();
        if (next.empty())
            return false;
        path = next.front();
        return true;
    }

    std::vector<Call> calls;

private:
    std::vector<wxString> take()
    {
        if (m_answers.empty())
            return {};
        std::vector<wxString> next = m_answers.front();
        m_answers.pop_front();
        return next;
    }
    std::deque<std::vector<wxString>> m_answers;
};

// Records every message box and answers it: from the script while it lasts,
// then with the default answer.
class RecordingBoxes : public MessageBoxUi
{
public:
    struct Box
    {
        wxString message;
        wxString caption;
        int style = 0;
        wxString labelOK;
        wxString labelCancel;
    };

    explicit RecordingBoxes(int defaultAnswer = wxOK) : m_default(defaultAnswer) { vlxSetMessageBoxUi(this); }
    ~RecordingBoxes() override { vlxSetMessageBoxUi(nullptr); }

    void answerNext(int answer) { m_script.push_back(answer); }
    // Every box with this caption gets the answer, whatever the script says.
    void answerCaption(const wxString& caption, int answer) { m_byCaption[caption] = answer; }
    // Forgets the boxes seen and the answers not used.
    void reset()
    {
        boxes.clear();
        m_script.clear();
    }

    int showDialog(const wxString& message, const wxString& caption, int style, wxWindow*, bool, int, int,
                   const wxString& labelOK, const wxString& labelCancel, const wxString&, const wxString&) override
    {
        boxes.push_back({message, caption, style, labelOK, labelCancel});
        if (const auto fixed = m_byCaption.find(caption); fixed != m_byCaption.end())
            return fixed->second;
        if (m_script.empty())
            return m_default;
        int answer = m_script.front();
        m_script.pop_front();
        return answer;
    }
    bool hasMainWindow() override { return false; }
    void abortMainWindow() override {}
    void bringToTop(wxWindow*) override {}

    // The messages shown, in order.
    std::vector<wxString> messages() const
    {
        std::vector<wxString> out;
        for (const Box& b : boxes)
            out.push_back(b.message);
        return out;
    }

    std::vector<Box> boxes;

private:
    int m_default;
    std::deque<int> m_script;
    std::map<wxString, int> m_byCaption;
};

} // namespace vltest
