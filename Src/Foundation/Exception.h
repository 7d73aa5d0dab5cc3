// The one exception class the program's own code throws.
#pragma once

#include <wx/string.h>

#include <exception>
#include <string>

class Exception : public std::exception
{
public:
    explicit Exception(wxString message)
        : m_message(message), m_what(message.utf8_string())
    {
    }
    ~Exception() override {}

    // The message as UTF-8.
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    wxString m_message;
    std::string m_what;
};
