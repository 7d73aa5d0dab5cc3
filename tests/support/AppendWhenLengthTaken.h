// Grows a file at the one moment a feeder following it is exposed to: after
// it took the file's length and before it read up to that length, the way a
// poker client appends a game while the import reads its session file.
#pragma once

#include "Import/HandHistoryFeeder.h"

#include <cstdio>
#include <string>

namespace vltest {

// Appends text to the file at path the first time a feeder takes its length
// while this lives; the feeders' hook is cleared when it goes.
class AppendWhenLengthTaken
{
public:
    AppendWhenLengthTaken(std::string path, std::string text) : m_path(std::move(path)), m_text(std::move(text))
    {
        HandHistoryFeederText::setLengthTakenForTests([this] {
            if (m_appended)
                return;
            m_appended = true;
            if (FILE* f = std::fopen(m_path.c_str(), "ab")) {
                std::fwrite(m_text.data(), 1, m_text.size(), f);
                std::fclose(f);
            }
        });
    }
    ~AppendWhenLengthTaken() { HandHistoryFeederText::setLengthTakenForTests(nullptr); }
    AppendWhenLengthTaken(const AppendWhenLengthTaken&) = delete;
    AppendWhenLengthTaken& operator=(const AppendWhenLengthTaken&) = delete;

    bool appended() const { return m_appended; }

private:
    std::string m_path;
    std::string m_text;
    bool m_appended = false;
};

} // namespace vltest
