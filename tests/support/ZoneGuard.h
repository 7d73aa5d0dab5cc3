// Sets the process time zone for one test (POSIX rules, so no zone files are
// needed) and puts the old one back.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

class ZoneGuard
{
public:
    explicit ZoneGuard(const char* tz)
    {
        const char* old = getenv("TZ");
        m_hadOld = old != nullptr;
        if (m_hadOld)
            m_old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ZoneGuard()
    {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadOld = false;
    std::string m_old;
};
