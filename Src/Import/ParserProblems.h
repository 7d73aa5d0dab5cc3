// The errors and warnings a parser raised since they were last taken. A
// line may end one hand with its error and begin the next one, so the
// import drivers take every problem, not one per line.
#pragma once

#include "Foundation/Signal.h"
#include "HandModel/HandHistory.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class ParserProblems
{
public:
    struct problem
    {
        bool warning = false;
        wxString text;
    };

    void listen(HandHistory& parser)
    {
        m_problems.clear();
        m_slots.reset(new SlotContainer());
        *m_slots += parser.sigError.connect(this, &ParserProblems::onError);
        *m_slots += parser.sigWarning.connect(this, &ParserProblems::onWarning);
    }
    // Ends the connections to the reader listened to.
    void stopListening() { m_slots.reset(); }
    bool empty() const { return m_problems.empty(); }
    std::vector<problem> take()
    {
        std::vector<problem> taken;
        taken.swap(m_problems);
        return taken;
    }

private:
    void onError(wxString text) { m_problems.push_back({false, text}); }
    void onWarning(wxString text) { m_problems.push_back({true, text}); }

    std::unique_ptr<SlotContainer> m_slots;
    std::vector<problem> m_problems;
};
